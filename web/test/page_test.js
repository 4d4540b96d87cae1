// The page in headless Chromium, driven over the DevTools protocol by
// playwright-core with the system's chromium: whole runs of both programs
// typed as key events on a desktop and as taps and on-screen-keyboard
// text on a phone, the canvas at each wait against the picture the native
// pixel renderer draws for the same keys (page_expectations), the form
// file's download against the native form, the exit status, the blink at
// the VGA rate and no drawing at all on a steady screen, Ctrl+C at
// appgen's menu, what the accessibility tree holds, the way out of the
// screen and the picture's fit on a phone. The page's clock is
// Playwright's, paused, so time moves only when a check moves it.
//
// usage: node page_test.js PAGE_DIRECTORY PAGE_EXPECTATIONS OUTPUT_DIRECTORY
'use strict';

require('./skip_unless_ready').skipUnlessReady(
    process.argv[2], process.env.QOR_CHROMIUM || '/usr/bin/chromium', 'playwright-core');

const assert = require('node:assert/strict');
const fs = require('node:fs');
const {chromium} = require('playwright-core');
const {expectCanvas, nativeRuns, pageUrl} = require('./page_pictures');

const [pageDirectory, expectationsTool, outputDirectory] = process.argv.slice(2);
const kChromium = process.env.QOR_CHROMIUM || '/usr/bin/chromium';
const kBlinkHalfCycle = 1000 * 16 / 70;
const kDesktop = {viewport: {width: 1280, height: 800}};
const kPhone = {viewport: {width: 390, height: 844}, deviceScaleFactor: 3, isMobile: true,
                hasTouch: true};
const kPhoneLandscape = {...kPhone, viewport: {width: 844, height: 390}};

async function sendKey(session, event) {
  const modifiers = (event.shift ? 8 : 0) | (event.ctrl ? 2 : 0);
  const text = [...event.key].length === 1 && !event.ctrl ? event.key : undefined;
  for (const type of ['keyDown', 'keyUp'])
    await session.send('Input.dispatchKeyEvent',
                       {type, code: event.code, key: event.key,
                        text: type === 'keyDown' ? text : undefined, modifiers});
}

// A phone has no key events: a wait's characters arrive as committed text
// (every other wait's through an input method's composition), the keys a
// phone keyboard lacks as taps on the buttons under the screen.
async function sendPhoneKeys(page, session, events, index) {
  let text = '';
  const commit = async () => {
    if (!text) return;
    if (index % 2) {
      await session.send('Input.imeSetComposition', {text, selectionStart: text.length,
                                                     selectionEnd: text.length});
    }
    await session.send('Input.insertText', {text});
    text = '';
  };
  for (const event of events) {
    if ([...event.key].length === 1 && !event.ctrl) {
      text += event.key;
      continue;
    }
    await commit();
    const modifier = event.ctrl ? '[data-ctrl]' : ':not([data-ctrl])';
    await page.tap(`#keys button[data-code="${event.code}"]${modifier}`);
  }
  await commit();
}

async function paints(page) { return page.evaluate(() => window.qorPaints); }

// Fails rather than hangs when the page stops answering.
async function answering(promise, what) {
  let timer = null;
  const late = new Promise((resolve, reject) => {
    timer = setTimeout(() => reject(new Error(`${what}: the page stopped answering`)), 15000);
  });
  try {
    return await Promise.race([promise, late]);
  } finally {
    clearTimeout(timer);
  }
}

async function paintsOver(page, milliseconds, what) {
  const before = await answering(paints(page), what);
  await answering(page.clock.runFor(milliseconds), what);
  return (await answering(paints(page), what)) - before;
}

async function openProgram(browser, name, device) {
  const context = await browser.newContext({acceptDownloads: true, ...device});
  const page = await context.newPage();
  const faults = [];
  page.on('pageerror', (error) => faults.push(error.message));
  page.on('requestfailed', (request) => faults.push('request failed: ' + request.url()));
  await page.addInitScript(() => {
    window.qorLayoutShift = 0;
    new PerformanceObserver((list) => {
      // As the layout-shift score counts them: not those a key or tap just caused.
      for (const entry of list.getEntries())
        if (!entry.hadRecentInput) window.qorLayoutShift += entry.value;
    }).observe({type: 'layout-shift', buffered: true});
  });
  await page.clock.install({time: 0});
  await page.clock.pauseAt(1000);
  await page.goto(pageUrl(pageDirectory, name));
  // Counts the host's paints: one for each picture the device puts out.
  await page.waitForFunction(() => window.Module && Module.qorHost);
  await page.evaluate(() => {
    window.qorPaints = 0;
    const paint = Module.qorHost.paint;
    Module.qorHost.paint = (...args) => { ++window.qorPaints; paint(...args); };
  });
  const session = await context.newCDPSession(page);
  return {context, page, session, faults};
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
  assert.equal(await paintsOver(page, 5000, 'idle'), 0, 'a steady screen is not drawn again over 5 s');
}

// What the accessibility tree holds: every name in it, one a line.
async function accessibleText(session) {
  const {nodes} = await session.send('Accessibility.getFullAXTree');
  return nodes;
}

// At the first question page, and once the first answer is typed: the
// live region holds the words of the rows that changed, the canvas its name.
async function checkReader(session, wait, previous, readerChecks) {
  const typed = readerChecks.answer && wait.text.some((row) => row.includes(readerChecks.answer));
  if (!(wait.cursor && !readerChecks.questions) && !typed) return;
  const nodes = await accessibleText(session);
  const names = nodes.map((node) => (node.name && node.name.value) || '');
  const canvas = nodes.find((node) => ['image', 'img'].includes(node.role && node.role.value));
  assert.ok(canvas && /screen/.test(canvas.name.value), 'the canvas has a name');
  const heard = names.join('\n');
  if (typed) {
    assert.ok(heard.includes(readerChecks.answer), 'the typed answer is in the live region');
    readerChecks.answer = null;
    return;
  }
  const changedRows = wait.text.filter((row, index) => row !== previous.text[index]);
  const words = changedRows.join(' ').match(/[A-Za-z]{3,}/g);
  assert.ok(words.length > 0, 'the first question page has words');
  for (const word of words) assert.ok(heard.includes(word), `"${word}" is in the live region`);
  readerChecks.questions = true;
}

async function checkFit(page, what) {
  const fit = await page.evaluate(() => {
    const rect = document.getElementById('screen').getBoundingClientRect();
    const view = window.visualViewport;
    return {left: rect.left, top: rect.top, right: rect.right, bottom: rect.bottom,
            width: rect.width, height: rect.height, viewWidth: view.width,
            viewHeight: view.height, ratio: devicePixelRatio};
  });
  assert.ok(fit.left >= 0 && fit.top >= 0 && fit.right <= fit.viewWidth &&
                fit.bottom <= fit.viewHeight, `${what}: the screen is inside the viewport`);
  // Layout keeps sizes in 64ths of a CSS pixel: whole device pixels to
  // within that.
  const across = fit.width * fit.ratio / 720;
  const scale = Math.round(across);
  assert.ok(scale >= 1 && Math.abs(fit.width * fit.ratio - 720 * scale) < fit.ratio / 64,
            `${what}: whole device pixels per VGA pixel (${across})`);
  assert.ok(Math.abs(fit.height * fit.ratio - 400 * scale) < fit.ratio / 64,
            `${what}: pixel rows as high as columns are wide (${JSON.stringify(fit)})`);
}

// Runs `name` to its end with `expected`'s events. Options: checks (the
// blink and idle checks), phone (taps and text only), reader (the
// accessibility tree), breakIdle (paints before and after a Ctrl+C),
// paneSwitch (F6 out of the screen and back at the first wait).
async function runProgram(browser, name, expected, options = {}) {
  const {context, page, session, faults} =
      await openProgram(browser, name, options.phone ? options.phone : kDesktop);
  if (options.phone) {
    await checkFit(page, options.what);
    await page.tap('#keyboard');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'keyboard',
                 'a tap on the screen focuses the on-screen keyboard\'s field');
  }
  let blinkChecked = false;
  let idleChecked = false;
  const readerChecks = {questions: false, answer: options.reader};
  for (const [index, wait] of expected.waits.entries()) {
    await expectCanvas(page, wait.frames, `${name}, wait ${index + 1}`);
    if (options.checks && !blinkChecked && wait.blinking && !wait.cursor) {
      await checkBlink(page, wait);
      blinkChecked = true;
    }
    if (options.checks && !idleChecked && !wait.blinking && !wait.cursor) {
      await checkIdle(page);
      idleChecked = true;
    }
    if (options.reader) await checkReader(session, wait, expected.waits[index - 1], readerChecks);
    if (options.paneSwitch && index === 0) await checkPaneSwitch(page, wait);
    if (options.phone) {
      await sendPhoneKeys(page, session, wait.events, index);
      continue;
    }
    for (const event of wait.events) {
      const before = options.breakIdle && event.ctrl ? await paintsOver(page, 5000, 'before') : 0;
      await sendKey(session, event);
      if (options.breakIdle && event.ctrl) {
        assert.equal(await paintsOver(page, 5000, 'after Ctrl+C'), before,
                     'after Ctrl+C the page draws as before it, and answers');
      }
    }
  }
  await page.waitForFunction(() => document.body.dataset.exitStatus !== undefined);
  assert.equal(await page.evaluate(() => document.body.dataset.exitStatus), String(expected.status));
  await expectCanvas(page, {last: expected.last}, `${name}, the last picture`);
  if (options.checks) {
    assert.ok(blinkChecked, 'the run has a blinking prompt without a cursor to check the blink on');
    assert.ok(idleChecked, 'the run has a steady screen to check idling on');
  }
  if (options.reader) assert.ok(readerChecks.questions && !readerChecks.answer, 'reader checks ran');
  assert.equal(await page.evaluate(() => window.qorLayoutShift), 0, 'no layout shift');
  assert.deepEqual(faults, []);
  return {context, page};
}

// F6 leaves the screen for the controls, keys there are not the
// program's, and F6 returns.
async function checkPaneSwitch(page, wait) {
  const focused = () => page.evaluate(() => document.activeElement.closest('nav') ? 'nav' :
                                                document.activeElement.id);
  await page.keyboard.press('F6');
  assert.equal(await focused(), 'nav', 'F6 moves the focus out of the screen');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('F6');
  assert.equal(await focused(), 'keyboard', 'F6 again returns to the screen');
  await page.clock.runFor(50);
  await expectCanvas(page, wait.frames, 'the key pressed outside the screen is not the program\'s');
}

async function expectDownload(page, action, form) {
  const [download] = await Promise.all([page.waitForEvent('download'), action()]);
  assert.equal(download.suggestedFilename(), 'qor-app.CUR');
  const got = fs.readFileSync(await download.path());
  assert.ok(got.equals(form), 'the downloaded form is byte for byte the native form');
}

// Keyboard only: Tab reaches the download, Enter on it downloads.
async function downloadByKeyboard(page, form) {
  for (let step = 0; step < 8; ++step) {
    if (await page.evaluate(() => document.activeElement.id === 'download')) break;
    await page.keyboard.press('Tab');
  }
  assert.equal(await page.evaluate(() => document.activeElement.id), 'download', 'Tab reaches the download');
  assert.equal(await page.locator('#download').textContent(), 'Download qor-app.CUR');
  await expectDownload(page, () => page.keyboard.press('Enter'), form);
}

async function main() {
  const native = nativeRuns(expectationsTool, outputDirectory);
  const browser = await chromium.launch({executablePath: kChromium,
                                         args: ['--no-sandbox', '--headless=new']});
  try {
    const appgen = await runProgram(browser, 'appgen', native.run('appgen_courier'),
                                    {checks: true, reader: 'Nightjar'});
    await downloadByKeyboard(appgen.page, native.form());
    await appgen.context.close();

    const atMenu = native.run('appgen_break_at_menu');
    const stopped = await runProgram(browser, 'appgen', atMenu, {breakIdle: true, paneSwitch: true});
    await stopped.page.keyboard.press('Enter');
    await expectCanvas(stopped.page, atMenu.waits[0].frames, 'Enter after the end starts again');
    await stopped.context.close();

    const litview = await runProgram(browser, 'litview', native.run('litview_two_pieces'));
    await litview.context.close();

    const phone = await runProgram(browser, 'appgen', native.run('appgen_courier'),
                                   {phone: kPhone, what: 'upright'});
    await expectDownload(phone.page, () => phone.page.tap('#download'), native.form());
    await phone.context.close();
    const sideways = await runProgram(browser, 'litview', native.run('litview_two_pieces'),
                                      {phone: kPhoneLandscape, what: 'on its side'});
    await checkFit(sideways.page, 'on its side, at the end');
    await sideways.context.close();
  } finally {
    await browser.close();
  }
  console.log('page test passed');
}

main().catch((error) => {
  console.error(error.stack || error.message || error);
  process.exit(1);
});
