// The page's host for the programs: the canvas, the keys, the clock and
// the downloads. Everything the programs do is in the module; this only
// carries pictures out and key events in, and knows no key's meaning.
'use strict';

(function () {
  const kWidth = 720;
  const kHeight = 400;
  const kCellWidth = 9;
  const kCellHeight = 16;
  const kKeyQueueLimit = 64;  // a held key's repeats beyond this are dropped
  const kPrograms = ['appgen', 'litview'];
  const kO_ACCMODE = 3;       // a stream opened with O_WRONLY or O_RDWR was written

  let canvas = null;
  let context = null;
  let running = null;
  const keys = [];
  let wakeWaiter = null;

  function modifiersOf(event) {
    const altGraph = event.getModifierState && event.getModifierState('AltGraph');
    return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
           (altGraph ? 8 : 0);
  }

  const host = {
    // Puts the cells the renderer redrew, row runs of cells, on the canvas.
    paint(rgba, runs, count) {
      const image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, kWidth * kHeight * 4),
                                  kWidth, kHeight);
      for (let index = 0; index < count; ++index) {
        const row = HEAP32[(runs >> 2) + index * 3];
        const first = HEAP32[(runs >> 2) + index * 3 + 1];
        const last = HEAP32[(runs >> 2) + index * 3 + 2];
        context.putImageData(image, 0, 0, (first - 1) * kCellWidth, (row - 1) * kCellHeight,
                             (last - first + 1) * kCellWidth, kCellHeight);
      }
    },
    takeKey(code, codeSize, key, keySize) {
      const event = keys.shift();
      if (!event) return 0;
      stringToUTF8(event.code, code, codeSize);
      stringToUTF8(event.key, key, keySize);
      return event.modifiers + 1;
    },
    waitForKey(milliseconds) {
      if (keys.length) return Promise.resolve();
      return new Promise((resolve) => {
        const timer = milliseconds >= 0 ? setTimeout(wake, milliseconds) : null;
        function wake() {
          if (timer !== null) clearTimeout(timer);
          wakeWaiter = null;
          resolve();
        }
        wakeWaiter = wake;
      });
    },
  };
  Module.qorHost = host;

  function onKeyDown(event) {
    if (!running) {
      if (event.key === 'Enter' && !event.repeat && lastProgram()) {
        event.preventDefault();
        start(lastProgram());
      }
      return;
    }
    // While a program runs every key is its own: Tab, F1-F12, Alt+letter
    // and Backspace do nothing in the browser.
    event.preventDefault();
    if (keys.length >= kKeyQueueLimit) return;
    keys.push({code: event.code, key: event.key, modifiers: modifiersOf(event)});
    if (wakeWaiter) wakeWaiter();
  }

  // The form is offered once the program closes it, as the program left it.
  function offerWrittenFile(stream) {
    if (!stream.path || (stream.flags & kO_ACCMODE) === 0) return;
    const name = stream.path.split('/').pop();
    const bytes = FS.readFile(stream.path);
    const link = document.getElementById('download');
    if (link.href) URL.revokeObjectURL(link.href);
    link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
    link.download = name;
    link.textContent = 'Download ' + name;
    link.hidden = false;
  }

  function watchClosedFiles() {
    const close = FS.close;
    FS.close = function (stream) {
      close(stream);
      offerWrittenFile(stream);
    };
  }

  let chosen = null;
  function lastProgram() { return chosen; }

  function start(name) {
    chosen = name;
    delete document.body.dataset.exitStatus;
    document.getElementById('again').hidden = true;
    document.getElementById('download').hidden = true;
    document.getElementById('choice').hidden = true;
    keys.length = 0;
    canvas.focus();
    running = Module.ccall('qor_run_program', 'number', ['string'], [name], {async: true});
    running.then((status) => {
      running = null;
      document.body.dataset.exitStatus = String(status);
      document.getElementById('again').hidden = false;
      document.getElementById('choice').hidden = false;
    });
  }

  function programOfHash() {
    const name = location.hash.replace(/^#/, '');
    return kPrograms.includes(name) ? name : null;
  }

  // The largest whole number of device pixels per picture pixel that fits;
  // where not even one fits (a phone upright), the width that fits.
  function fitScreen() {
    const ratio = window.devicePixelRatio || 1;
    const crt = document.getElementById('crt').checked;
    const height = crt ? kWidth * 3 / 4 : kHeight;
    const scale = Math.floor(Math.min(innerWidth * ratio / kWidth, innerHeight * 0.9 * ratio / height));
    const cssWidth = scale >= 1 ? kWidth * scale / ratio : innerWidth;
    canvas.style.width = cssWidth + 'px';
    canvas.style.height = (cssWidth * height / kWidth) + 'px';
  }

  function setUpPage() {
    canvas = document.getElementById('screen');
    context = canvas.getContext('2d');
    context.fillStyle = '#000';
    context.fillRect(0, 0, kWidth, kHeight);
    document.addEventListener('keydown', onKeyDown);
    document.addEventListener('pointerdown', () => canvas.focus());
    window.addEventListener('resize', fitScreen);
    document.getElementById('crt').addEventListener('change', fitScreen);
    // A program cannot be left half-way, so another one starts afresh.
    window.addEventListener('hashchange', () => {
      if (running) location.reload();
      else if (programOfHash()) start(programOfHash());
    });
    document.getElementById('again').addEventListener('click', () => start(chosen));
    fitScreen();
  }

  // The wasm is base64 inside this script (so that the page works from
  // disk). The runtime would decode it by fetching it as a data: URL, a
  // trip through the browser's network stack that costs the first picture
  // more than decoding it here does; the browser's own decoder, where it
  // has one, is several times quicker than the runtime's loop.
  function embeddedWasm() {
    if (!Uint8Array.fromBase64) return tryParseAsDataURI(wasmBinaryFile);
    return Uint8Array.fromBase64(wasmBinaryFile.slice(wasmBinaryFile.indexOf(',') + 1));
  }

  function instantiateEmbeddedWasm(imports, receiveInstance) {
    WebAssembly.instantiate(embeddedWasm(), imports)
        .then((result) => receiveInstance(result.instance), abort);
    return {};
  }

  Module.instantiateWasm = instantiateEmbeddedWasm;
  Module.preRun = (Module.preRun || []).concat([watchClosedFiles]);
  Module.onRuntimeInitialized = function () {
    setUpPage();
    if (programOfHash()) start(programOfHash());
  };
})();
