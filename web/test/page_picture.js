// Draws the README's picture of the page (docs/web_page.png, `make
// web-picture`): the page as `make web` builds it, in headless Chromium at a
// fixed 1000 x 680 viewport (one CSS pixel to a device pixel, so the screen
// is 720 x 400 and the credit shows), appgen's title screen. The page's
// clock is Playwright's, paused, so the cursor and the blink are in the
// same phase on every run and the picture comes out the same.
//
// usage: node page_picture.js PAGE_DIRECTORY OUTPUT_PNG
'use strict';

const {chromium} = require('playwright-core');
const {pageUrl} = require('./page_pictures');

const [pageDirectory, output] = process.argv.slice(2);

async function main() {
  if (!output) throw new Error('usage: node page_picture.js PAGE_DIRECTORY OUTPUT_PNG');
  const browser = await chromium.launch({executablePath: process.env.QOR_CHROMIUM || '/usr/bin/chromium',
                                         args: ['--no-sandbox', '--headless=new']});
  try {
    const page = await browser.newPage({viewport: {width: 1000, height: 680}, deviceScaleFactor: 1});
    const faults = [];
    page.on('pageerror', (error) => faults.push(error.message));
    await page.clock.install({time: 0});
    await page.clock.pauseAt(1000);
    await page.goto(pageUrl(pageDirectory, 'appgen'));
    // The title is drawn whole before the program waits for a key, and the
    // reader's copy of it follows the picture.
    await page.waitForFunction(() => document.getElementById('said').childElementCount > 0);
    if (faults.length) throw new Error(`the page failed: ${faults.join('; ')}`);
    await page.screenshot({path: output});
  } finally {
    await browser.close();
  }
  console.log(`drew ${output}`);
}

main().catch((error) => {
  console.error(error.stack || error.message || error);
  process.exit(1);
});
