// What both browsers' page tests share: the canvas's cells as the native
// pixel renderer's hashes, and waiting for the picture of a wait.
'use strict';

const assert = require('node:assert/strict');
const {execFileSync} = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

const kSettleMilliseconds = 5000;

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

// Runs page_expectations into `outputDirectory`; returns a reader of its
// runs and the native form's bytes.
function nativeRuns(expectationsTool, outputDirectory) {
  execFileSync(expectationsTool, [outputDirectory]);
  return {
    run: (name) => JSON.parse(fs.readFileSync(path.join(outputDirectory, name + '.json'))),
    form: () => fs.readFileSync(path.join(outputDirectory, 'qor-app.CUR')),
  };
}

function pageUrl(pageDirectory, program) {
  const index = path.resolve(pageDirectory, 'index.html');
  if (!fs.existsSync(index)) throw new Error(`no page in ${pageDirectory}: build it first with make web`);
  return 'file://' + index + (program ? '#' + program : '');
}

module.exports = {expectCanvas, nativeRuns, pageUrl};
