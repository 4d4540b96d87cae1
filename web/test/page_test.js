// The page in headless Chromium, driven over the DevTools protocol by
// playwright-core with the system's chromium: whole runs of both programs
// typed as key events, the canvas at each wait against the picture the
// native pixel renderer draws for the same keys (page_expectations), the
// form file's download against the native form, the exit status, the
// blink at the VGA rate and no drawing at all on a steady screen. The
// page's clock is Playwright's, paused, so time moves only when a check
// moves it.
//
// usage: node page_test.js PAGE_DIRECTORY PAGE_EXPECTATIONS OUTPUT_DIRECTORY
'use strict';

// Without the page (make web), its browser or playwright-core (make
// web-test-deps) the test is skipped (77), unless QOR_WEB_REQUIRED says it
// must run (make test, which builds and installs all three first).
{
  const page = require('node:path').join(process.argv[2] || '', 'index.html');
  const browser = process.env.QOR_CHROMIUM || '/usr/bin/chromium';
  let missing = null;
  if (!require('node:fs').existsSync(page)) missing = `no page at ${page} (make web)`;
  else if (!require('node:fs').existsSync(browser)) missing = `no browser at ${browser}`;
  else try { require.resolve('playwright-core'); } catch { missing = 'no playwright-core (make web-test-deps)'; }
  if (missing) {
    console.log(`skipped: ${missing}`);
    process.exit(process.env.QOR_WEB_REQUIRED ? 1 : 77);
  }
}

const assert = require('node:assert/strict');
const {execFileSync} = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const {chromium} = require('playwright-core');

const [pageDirectory, expectationsTool, outputDirectory] = process.argv.slice(2);
const kChromium = process.env.QOR_CHROMIUM || '/usr/bin/chromium';
const kSettleMilliseconds = 5000;
const kBlinkHalfCycle = 1000 * 16 / 70;

// FNV-1a of each cell's 9 x 16 RGBA pixels, as page_expectations hashes them.
function canvasCellHashes() {
  const data = document.getElementById('screen').getContext('2d').getImageData(0, 0, 720, 400).data;
  const hashes = [];
  for (let row = 0; row < 25; ++row) {
    for (let column = 0; column < 80; ++column) {
      let hash = 2166136261;
      for (let y = 0; y < 16; ++y) {
        const start = ((row * 16 + y) * 720 + column * 9) * 4;
        for (let i = 0; i < 36; ++i) hash = Math.imul(hash ^ data[start + i], 16777619) >>> 0;
      }
      hashes.push(hash);
    }
  }
  return hashes;
}

function differingCells(got, want) {
  const cells = [];
  for (let i = 0; i < want.length; ++i)
    if (got[i] !== want[i]) cells.push(`row ${Math.floor(i / 80) + 1} column ${i % 80 + 1}`);
  return cells;
}

// Waits (in real time) until the canvas shows one of `pictures`; returns
// its name.
async function expectCanvas(page, pictures, what) {
  const deadline = Date.now() + kSettleMilliseconds;
  let got = null;
  for (;;) {
    got = await page.evaluate(canvasCellHashes);
    for (const [name, want] of Object.entries(pictures))
      if (differingCells(got, want).length === 0) return name;
    if (Date.now() > deadline) break;
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  const [name, want] = Object.entries(pictures)[0];
  const cells = differingCells(got, want);
  assert.fail(`${what}: the canvas differs from the native picture (frame ${name}) in ` +
              `${cells.length} cells, first ${cells.slice(0, 3).join(', ')}`);
}

async function sendKey(session, event) {
  const modifiers = (event.shift ? 8 : 0) | (event.ctrl ? 2 : 0);
  const text = [...event.key].length === 1 ? event.key : undefined;
  for (const type of ['keyDown', 'keyUp'])
    await session.send('Input.dispatchKeyEvent',
                       {type: type === 'keyDown' && text ? 'keyDown' : type, code: event.code,
                        key: event.key, text: type === 'keyDown' ? text : undefined, modifiers});
}

async function paints(page) { return page.evaluate(() => window.qorPaints); }

async function openProgram(browser, name) {
  const context = await browser.newContext({acceptDownloads: true, viewport: {width: 1280, height: 800}});
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.clock.install({time: 0});
  await page.clock.pauseAt(1000);
  await page.goto('file://' + path.resolve(pageDirectory, 'index.html') + '#' + name);
  // Counts the host's paints: one for each picture the device puts out.
  await page.waitForFunction(() => window.Module && Module.qorHost);
  await page.evaluate(() => {
    window.qorPaints = 0;
    const paint = Module.qorHost.paint;
    Module.qorHost.paint = (...args) => { ++window.qorPaints; paint(...args); };
  });
  const session = await context.newCDPSession(page);
  return {context, page, session, errors};
}

// A blinking prompt with no cursor: one paint per half-cycle, at the
// half-cycle's end and not before, and the other half's picture.
async function checkBlink(page, wait) {
  const before = await paints(page);
  for (let step = 0; step < 240 && (await paints(page)) === before; ++step)
    await page.clock.runFor(1);
  assert.equal(await paints(page), before + 1, 'the blink toggles once within a half-cycle');
  // The device wakes a millisecond or two after each end (it rounds up),
  // so the checks stand 2 ms before and 3 ms after the ends the aligned
  // paint fixes.
  let elapsed = 0;
  const runTo = async (milliseconds) => {
    await page.clock.runFor(Math.round(milliseconds - elapsed));
    elapsed = Math.round(milliseconds);
  };
  for (const halfCycle of [1, 2, 3]) {
    const start = await paints(page);
    await runTo(halfCycle * kBlinkHalfCycle - 2);
    assert.equal(await paints(page), start, `nothing drawn before the end of half-cycle ${halfCycle}`);
    await runTo(halfCycle * kBlinkHalfCycle + 3);
    assert.equal(await paints(page), start + 1, `one paint at the end of half-cycle ${halfCycle}`);
  }
  const shown = await expectCanvas(page, {0: wait.frames['0'], 16: wait.frames['16']}, 'blink');
  await page.clock.runFor(Math.ceil(kBlinkHalfCycle) + 2);
  const other = shown === '0' ? '16' : '0';
  await expectCanvas(page, {[other]: wait.frames[other]}, 'the other blink half');
}

async function checkIdle(page) {
  const before = await paints(page);
  await page.clock.runFor(5000);
  assert.equal(await paints(page), before, 'a steady screen is not drawn again over 5 s');
}

async function runProgram(browser, name, expected, checks) {
  const {context, page, session, errors} = await openProgram(browser, name);
  let blinkChecked = false;
  let idleChecked = false;
  for (const [index, wait] of expected.waits.entries()) {
    await expectCanvas(page, wait.frames, `${name}, wait ${index + 1}`);
    if (checks && !blinkChecked && wait.blinking && !wait.cursor) {
      await checkBlink(page, wait);
      blinkChecked = true;
    }
    if (checks && !idleChecked && !wait.blinking && !wait.cursor) {
      await checkIdle(page);
      idleChecked = true;
    }
    for (const event of wait.events) await sendKey(session, event);
  }
  await page.waitForFunction(() => document.body.dataset.exitStatus !== undefined);
  assert.equal(await page.evaluate(() => document.body.dataset.exitStatus), String(expected.status));
  await expectCanvas(page, {last: expected.last}, `${name}, the last picture`);
  if (checks) {
    assert.ok(blinkChecked, 'the run has a blinking prompt without a cursor to check the blink on');
    assert.ok(idleChecked, 'the run has a steady screen to check idling on');
  }
  assert.deepEqual(errors, []);
  return {context, page};
}

async function main() {
  if (!fs.existsSync(path.join(pageDirectory, 'index.html')))
    throw new Error(`no page in ${pageDirectory}: build it first with make web`);
  execFileSync(expectationsTool, [outputDirectory]);
  const read = (name) => JSON.parse(fs.readFileSync(path.join(outputDirectory, name)));
  const browser = await chromium.launch({executablePath: kChromium,
                                         args: ['--no-sandbox', '--headless=new']});
  try {
    const appgen = await runProgram(browser, 'appgen', read('appgen_courier.json'), true);
    const link = appgen.page.locator('#download');
    assert.equal(await link.textContent(), 'Download qor-app.CUR');
    const [download] = await Promise.all([appgen.page.waitForEvent('download'), link.click()]);
    assert.equal(download.suggestedFilename(), 'qor-app.CUR');
    const got = fs.readFileSync(await download.path());
    const want = fs.readFileSync(path.join(outputDirectory, 'qor-app.CUR'));
    assert.ok(got.equals(want), 'the downloaded form is byte for byte the native form');
    await appgen.context.close();
    const litview = await runProgram(browser, 'litview', read('litview_two_pieces.json'), false);
    await litview.context.close();
  } finally {
    await browser.close();
  }
  console.log('page test passed');
}

main().catch((error) => {
  console.error(error.message || error);
  process.exit(1);
});
