// Figures for the README, not a test: the page's gzip-compressed size, the
// first picture after navigation start (median of 20 loads in headless
// Chromium), and from a key event to its echo painted on the canvas.
//
// usage: node page_bench.js PAGE_DIRECTORY
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const {chromium} = require('playwright-core');

const pageDirectory = process.argv[2];
const kLoads = 20;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// Notes the time of every putImageData, from navigation start.
function notePaints() {
  window.qorPaintTimes = [];
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    window.qorPaintTimes.push(performance.now());
    return put.apply(this, args);
  };
}

async function main() {
  let bytes = 0;
  for (const name of fs.readdirSync(pageDirectory))
    bytes += zlib.gzipSync(fs.readFileSync(path.join(pageDirectory, name)), {level: 9}).length;
  console.log(`whole download, gzip -9: ${(bytes / 1024).toFixed(1)} KiB`);

  const browser = await chromium.launch({executablePath: '/usr/bin/chromium',
                                         args: ['--no-sandbox', '--headless=new']});
  const url = 'file://' + path.resolve(pageDirectory, 'index.html');
  const firsts = [];
  for (let load = 0; load < kLoads; ++load) {
    const page = await browser.newPage();
    await page.addInitScript(notePaints);
    await page.goto(url + '#litview');
    await page.waitForFunction(() => window.qorPaintTimes.length > 0);
    firsts.push(await page.evaluate(() => window.qorPaintTimes[0]));
    await page.close();
  }
  console.log(`first picture after navigation start: median ${median(firsts).toFixed(1)} ms ` +
              `(min ${Math.min(...firsts).toFixed(1)}, max ${Math.max(...firsts).toFixed(1)})`);

  // litview's prompt echoes a typed digit: key event to paint, and to the
  // next animation frame after it.
  const page = await browser.newPage();
  await page.addInitScript(notePaints);
  await page.goto(url + '#litview');
  await page.waitForFunction(() => window.qorPaintTimes.length > 0);
  const echoes = [];
  for (let key = 0; key < 10; ++key) {
    echoes.push(await page.evaluate(() => new Promise((resolve) => {
      const painted = window.qorPaintTimes.length;
      const sent = performance.now();
      document.dispatchEvent(new KeyboardEvent('keydown', {code: 'Digit1', key: '1'}));
      const look = () => {
        if (window.qorPaintTimes.length > painted) {
          const paint = window.qorPaintTimes[painted] - sent;
          requestAnimationFrame(() => resolve([paint, performance.now() - sent]));
        } else {
          setTimeout(look, 0);
        }
      };
      look();
    })));
    await page.keyboard.press('Backspace');
  }
  console.log(`key event to its echo on the canvas: median ${median(echoes.map((e) => e[0])).toFixed(2)} ms; ` +
              `to the next animation frame: median ${median(echoes.map((e) => e[1])).toFixed(1)} ms`);
  await browser.close();
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
