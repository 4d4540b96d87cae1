// Figures for the README, not a test, in headless Chromium (playwright-core)
// and Firefox (puppeteer-core over WebDriver BiDi), each with the system's
// browser:
// - the page's gzip-compressed size;
// - the first picture after navigation start, each program's against the
//   floor, floor_page.html (one canvas, one line of script drawing on it),
//   loaded in turn from disk in the same run, each load in a fresh browser
//   context: when the canvas is drawn and the animation frame that shows
//   it, medians, and the median of each round's ratio to the floor;
// - from a key's event to its echo drawn on the canvas, and whether the
//   echo came before the next animation frame: litview's prompt, typed as
//   key events on a desktop and, in Chromium's phone emulation, as text
//   committed to the on-screen keyboard's field (beforeinput, insertText).
//
// usage: node page_bench.js PAGE_DIRECTORY
// QOR_BENCH_QUICK=1 loads each page 5 times instead of 20.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const plainDevtools = require('./plain_devtools');

const pageDirectory = process.argv[2];
const kLoads = process.env.QOR_BENCH_QUICK ? 5 : 20;
const kKeys = 20;
const kDesktop = {width: 1280, height: 800};
const kPhone = {viewport: {width: 390, height: 844}, deviceScaleFactor: 3, isMobile: true,
                hasTouch: true};
const kChromium = process.env.QOR_CHROMIUM || '/usr/bin/chromium';
const kFirefox = process.env.QOR_FIREFOX || '/usr/bin/firefox-esr';
const kFloor = 'file://' + path.join(__dirname, 'floor_page.html');

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function spread(values, digits = 1) {
  return `${median(values).toFixed(digits)} ms (${Math.min(...values).toFixed(digits)}-` +
         `${Math.max(...values).toFixed(digits)})`;
}

// Runs in the page before its own scripts: notes, from navigation start,
// each call of the canvas's `method` and the animation frame after it,
// and each key event and text input with the frame after it.
function noteDrawing(method) {
  const pictures = window.qorPictures = [];
  const inputs = window.qorInputs = [];
  const frameAfter = (record) => requestAnimationFrame(() => { record.frame = performance.now(); });
  const draw = CanvasRenderingContext2D.prototype[method];
  CanvasRenderingContext2D.prototype[method] = function (...args) {
    const picture = {drawn: performance.now(), frame: null};
    pictures.push(picture);
    frameAfter(picture);
    return draw.apply(this, args);
  };
  for (const type of ['keydown', 'beforeinput']) {
    window.addEventListener(type, (event) => {
      const input = {type: event.inputType || type, at: event.timeStamp, pictures: pictures.length,
                     frame: null};
      inputs.push(input);
      frameAfter(input);
    }, true);
  }
}

// In the page: the first picture once its frame has come.
function firstPicture() {
  return new Promise((resolve) => {
    const look = () => {
      const first = window.qorPictures && window.qorPictures[0];
      if (first && first.frame !== null) resolve(first);
      else setTimeout(look, 1);
    };
    look();
  });
}

// In the page: input `index`, once it has been drawn and its frame has come.
function inputDrawn(index) {
  return new Promise((resolve) => {
    const look = () => {
      const input = window.qorInputs[index];
      const picture = input && window.qorPictures[input.pictures];
      if (input && input.frame !== null && picture) {
        resolve({type: input.type, echo: picture.drawn - input.at, frame: input.frame - input.at,
                 inFrame: picture.drawn <= input.frame});
      } else {
        setTimeout(look, 1);
      }
    };
    look();
  });
}

// Each browser as two drivers: `loads` opens a page for its first picture
// (Chromium's over the bare DevTools pipe, see plain_devtools.js), `typing`
// a page to type on. open(url, method, device) gives {page, close}.
const browsers = {
  Chromium: {
    async loads() {
      const browser = await plainDevtools.launch(kChromium, kDesktop);
      return {
        version: browser.version,
        async open(url, method) {
          const page = await browser.open(url, noteDrawing, method);
          return {page, close: page.close};
        },
        close: browser.close,
      };
    },
    async typing() {
      const {chromium} = require('playwright-core');
      const browser = await chromium.launch({executablePath: kChromium,
                                             args: ['--no-sandbox', '--headless=new']});
      return {
        async open(url, method, device = {viewport: kDesktop}) {
          const context = await browser.newContext(device);
          const page = await context.newPage();
          await page.addInitScript(noteDrawing, method);
          await page.goto(url);
          return {page, close: () => context.close()};
        },
        phone: true,
        close: () => browser.close(),
      };
    },
  },
  Firefox: {
    async loads() {
      const puppeteer = require('puppeteer-core');
      const browser = await puppeteer.launch({browser: 'firefox', headless: true,
                                              executablePath: kFirefox});
      return {
        version: (await browser.version()).replace(/^[^/]*\//, ''),
        async open(url, method) {
          const context = await browser.createBrowserContext();
          const page = await context.newPage();
          await page.setViewport(kDesktop);
          await page.evaluateOnNewDocument(noteDrawing, method);
          await page.goto(url);
          return {page, close: () => context.close()};
        },
        close: () => browser.close(),
      };
    },
    async typing() { return this.loads(); },
  },
};

function downloadSize() {
  let bytes = 0;
  for (const name of fs.readdirSync(pageDirectory))
    bytes += zlib.gzipSync(fs.readFileSync(path.join(pageDirectory, name)), {level: 9}).length;
  console.log(`whole download, gzip -9: ${(bytes / 1024).toFixed(1)} KiB`);
}

// The floor and each program loaded in turn, kLoads rounds.
async function firstPictures(name, browser) {
  const targets = [{name: 'floor', url: kFloor, method: 'fillRect'},
                   {name: 'litview', url: 'file://' + path.resolve(pageDirectory, 'index.html#litview'),
                    method: 'putImageData'},
                   {name: 'appgen', url: 'file://' + path.resolve(pageDirectory, 'index.html#appgen'),
                    method: 'putImageData'}];
  const rounds = [];
  for (let load = 0; load < kLoads; ++load) {
    const round = {};
    for (const target of targets) {
      const {page, close} = await browser.open(target.url, target.method);
      round[target.name] = await page.evaluate(firstPicture);
      await close();
    }
    rounds.push(round);
  }
  const floor = rounds.map((round) => round.floor);
  console.log(`${name} ${browser.version}, first picture after navigation start, medians of ${kLoads} loads (range):`);
  console.log(`  floor (one canvas, one line of script): drawn ${spread(floor.map((p) => p.drawn))}, ` +
              `its frame ${spread(floor.map((p) => p.frame))}`);
  for (const program of ['litview', 'appgen']) {
    const pictures = rounds.map((round) => round[program]);
    const ratio = (key) => median(rounds.map((round) => round[program][key] / round.floor[key])).toFixed(2);
    console.log(`  ${program}: drawn ${spread(pictures.map((p) => p.drawn))}, ` +
                `its frame ${spread(pictures.map((p) => p.frame))}; ` +
                `against the floor ${ratio('drawn')} drawn, ${ratio('frame')} its frame`);
  }
}

// Types on litview's prompt: `press` types a digit (odd) or takes it back.
async function echoes(what, page, press) {
  const results = [];
  for (let key = 0; key < kKeys; ++key) {
    const index = await page.evaluate(() => window.qorInputs.length);
    await press(key % 2 === 0);
    results.push(await page.evaluate(inputDrawn, index));
  }
  for (const type of new Set(results.map((result) => result.type))) {
    const ofType = results.filter((result) => result.type === type);
    console.log(`  ${what}, ${type}: event to its echo drawn ${spread(ofType.map((r) => r.echo), 2)}; ` +
                `to the next animation frame ${spread(ofType.map((r) => r.frame))}; ` +
                `drawn before that frame ${ofType.filter((r) => r.inFrame).length} of ${ofType.length}`);
  }
}

async function keyEchoes(name, browser) {
  const url = 'file://' + path.resolve(pageDirectory, 'index.html#litview');
  console.log(`${name}, litview's prompt, ${kKeys} keys:`);
  const desktop = await browser.open(url, 'putImageData');
  await desktop.page.evaluate(firstPicture);
  await echoes('desktop', desktop.page,
               (digit) => desktop.page.keyboard.press(digit ? 'Digit1' : 'Backspace'));
  await desktop.close();
  if (!browser.phone) return;
  const phone = await browser.open(url, 'putImageData', kPhone);
  await phone.page.evaluate(firstPicture);
  await phone.page.tap('#keyboard');
  await echoes('phone', phone.page,
               (digit) => (digit ? phone.page.keyboard.insertText('1')
                                 : phone.page.keyboard.press('Backspace')));
  await phone.close();
}

async function main() {
  downloadSize();
  for (const [name, drivers] of Object.entries(browsers)) {
    for (const [kind, measure] of [['loads', firstPictures], ['typing', keyEchoes]]) {
      const browser = await drivers[kind]();
      try {
        await measure(name, browser);
      } finally {
        await browser.close();
      }
    }
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
