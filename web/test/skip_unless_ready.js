// Without the page (make web), its browser or the npm package that drives
// it (make web-test-deps) a page test is skipped (exit 77), unless
// QOR_WEB_REQUIRED says it must run (make test, which builds and installs
// all of them first).
'use strict';

const fs = require('node:fs');
const path = require('node:path');

function skipUnlessReady(pageDirectory, browser, driverPackage) {
  const page = path.join(pageDirectory || '', 'index.html');
  let missing = null;
  if (!fs.existsSync(page)) missing = `no page at ${page} (make web)`;
  else if (!fs.existsSync(browser)) missing = `no browser at ${browser}`;
  else try { require.resolve(driverPackage); } catch { missing = `no ${driverPackage} (make web-test-deps)`; }
  if (missing) {
    console.log(`skipped: ${missing}`);
    process.exit(process.env.QOR_WEB_REQUIRED ? 1 : 77);
  }
}

module.exports = {skipUnlessReady};
