// The page in headless Firefox (Debian's firefox-esr), driven over WebDriver
// BiDi by puppeteer-core: the whole Courier run of appgen typed as key
// events, the canvas at each wait the same pixels the native renderer
// draws (and so the same as in Chromium), and the form offered for download
// byte for byte the native one. Time runs as it does; a blinking wait may
// show either half.
//
// usage: node page_firefox_test.js PAGE_DIRECTORY PAGE_EXPECTATIONS OUTPUT_DIRECTORY
'use strict';

require('./skip_unless_ready').skipUnlessReady(
    process.argv[2], process.env.QOR_FIREFOX || '/usr/bin/firefox-esr', 'puppeteer-core');

const assert = require('node:assert/strict');
const puppeteer = require('puppeteer-core');
const {expectCanvas, nativeRuns, pageUrl} = require('./page_pictures');

const [pageDirectory, expectationsTool, outputDirectory] = process.argv.slice(2);
const kFirefox = process.env.QOR_FIREFOX || '/usr/bin/firefox-esr';

async function sendKey(keyboard, event) {
  const held = [event.shift && 'Shift', event.ctrl && 'Control'].filter(Boolean);
  for (const modifier of held) await keyboard.down(modifier);
  await keyboard.press(event.code);
  for (const modifier of held.reverse()) await keyboard.up(modifier);
}

// The bytes behind the download link, as the browser would save them.
async function offeredFile(page) {
  return Buffer.from(await page.evaluate(async () => {
    const link = document.getElementById('download');
    const bytes = new Uint8Array(await (await fetch(link.href)).arrayBuffer());
    return {name: link.download, bytes: Array.from(bytes)};
  }).then(({name, bytes}) => {
    assert.equal(name, 'qor-app.CUR');
    return bytes;
  }));
}

async function main() {
  const native = nativeRuns(expectationsTool, outputDirectory);
  const expected = native.run('appgen_courier');
  const browser = await puppeteer.launch({browser: 'firefox', executablePath: kFirefox,
                                          headless: true});
  try {
    const page = await browser.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    await page.setViewport({width: 1280, height: 800});
    await page.goto(pageUrl(pageDirectory, 'appgen'));
    for (const [index, wait] of expected.waits.entries()) {
      await expectCanvas(page, wait.frames, `Firefox, appgen, wait ${index + 1}`);
      for (const event of wait.events) await sendKey(page.keyboard, event);
    }
    await page.waitForFunction(() => document.body.dataset.exitStatus !== undefined);
    assert.equal(await page.evaluate(() => document.body.dataset.exitStatus), String(expected.status));
    await expectCanvas(page, {last: expected.last}, 'Firefox, appgen, the last picture');
    assert.ok((await offeredFile(page)).equals(native.form()),
              'the form offered is byte for byte the native form');
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
  }
  console.log('page test in Firefox passed');
}

main().catch((error) => {
  console.error(error.stack || error.message || error);
  process.exit(1);
});
