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
  let keyboard = null;
  const coarsePointer = matchMedia('(pointer: coarse)');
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
    showText,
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

  const kCtrl = 2;

  function queueKey(code, key, modifiers) {
    if (!running || keys.length >= kKeyQueueLimit) return;
    keys.push({code, key, modifiers});
    if (wakeWaiter) wakeWaiter();
  }

  // Text from an on-screen keyboard or an input method, one character at a
  // time with no key code: the device gives each the US key's scan code.
  function queueText(text) {
    for (const character of text || '') {
      if (character === '\n') queueKey('Enter', 'Enter', 0);
      else queueKey('', character, 0);
    }
  }

  // The page's own controls (the links, the buttons, the 4:3 box) keep
  // their keys; everywhere else the running program has them.
  function inControls(target) {
    return Boolean(target.closest && target.closest('nav, #keys, #about'));
  }

  // F6 (as a browser moves between its panes) leaves the screen for the
  // first control below it, and from the controls returns to the screen.
  function switchPane(event) {
    event.preventDefault();
    if (!inControls(event.target)) {
      const first = [...document.querySelectorAll('nav a, nav button, nav input')]
                        .find((control) => control.checkVisibility({visibilityProperty: true}));
      if (first) first.focus();
    } else {
      keyboard.focus();
    }
  }

  // An Android keyboard reports its keys as "Unidentified" (keyCode 229)
  // and an input method its composing keys; their text arrives as input.
  function typesThroughInput(event) {
    return event.isComposing || event.key === 'Unidentified' || event.keyCode === 229 ||
           (!event.code && [...event.key].length === 1);
  }

  function onKeyDown(event) {
    if (event.code === 'F6' || (!event.code && event.key === 'F6')) return switchPane(event);
    if (!running) {
      if (event.key === 'Enter' && !event.repeat && lastProgram() && !inControls(event.target)) {
        event.preventDefault();
        start(lastProgram());
      }
      return;
    }
    if (inControls(event.target) || typesThroughInput(event)) return;
    if (event.code && !coarsePointer.matches) document.body.classList.add('hardware-keyboard');
    // While a program runs every key is its own: Tab, F1-F12, Alt+letter
    // and Backspace do nothing in the browser. A key without a code (some
    // on-screen keyboards' Enter and Backspace) goes by its name.
    event.preventDefault();
    queueKey(event.code || event.key, event.key, modifiersOf(event));
  }

  // What the on-screen keyboard commits: plain text, a line break as
  // Enter, a deletion as Backspace. Nothing stays in the field.
  function onBeforeInput(event) {
    if (event.isComposing || event.inputType === 'insertCompositionText') return;
    event.preventDefault();
    if (event.inputType === 'insertText' || event.inputType === 'insertReplacementText')
      queueText(event.data !== null ? event.data
                                    : event.dataTransfer && event.dataTransfer.getData('text/plain'));
    else if (event.inputType === 'insertLineBreak' || event.inputType === 'insertParagraph')
      queueKey('Enter', 'Enter', 0);
    else if (event.inputType === 'deleteContentBackward')
      queueKey('Backspace', 'Backspace', 0);
  }

  // A predictive keyboard or an input method composes a word in the field
  // and commits it whole; the program gets it then.
  function onCompositionEnd(event) {
    queueText(event.data);
    keyboard.value = '';
  }

  // Where a browser lets the text in regardless, it is taken from the field.
  function onInput(event) {
    if (event.isComposing || !keyboard.value) return;
    queueText(keyboard.value);
    keyboard.value = '';
  }

  // The buttons under the screen send exactly the PC key they name, and
  // keep the focus (and so the on-screen keyboard) where it is.
  function setUpScreenKeys() {
    const row = document.getElementById('keys');
    row.addEventListener('pointerdown', (event) => {
      if (event.target.closest('button')) event.preventDefault();
    });
    row.addEventListener('click', (event) => {
      const button = event.target.closest('button');
      if (!button) return;
      const code = button.dataset.code;
      if (!running && code === 'Enter' && lastProgram()) return start(lastProgram());
      queueKey(code, button.dataset.key || code, 'ctrl' in button.dataset ? kCtrl : 0);
    });
  }

  // The screen's text for screen readers: the rows that changed since the
  // last picture, in the live region, one line each.
  let shownRows = [];
  function showText(text) {
    const rows = text.split('\n');
    const changed = rows.filter((row, index) => row !== '' && row !== shownRows[index]);
    shownRows = rows;
    if (!changed.length) return;
    const said = document.getElementById('said');
    said.replaceChildren(...changed.map((row) => {
      const line = document.createElement('div');
      line.textContent = row;
      return line;
    }));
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
    shownRows = [];
    keyboard.focus({preventScroll: true});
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

  function setUpPage() {
    canvas = document.getElementById('screen');
    keyboard = document.getElementById('keyboard');
    context = canvas.getContext('2d');
    context.fillStyle = '#000';
    context.fillRect(0, 0, kWidth, kHeight);
    document.addEventListener('keydown', onKeyDown);
    keyboard.addEventListener('beforeinput', onBeforeInput);
    keyboard.addEventListener('compositionend', onCompositionEnd);
    keyboard.addEventListener('input', onInput);
    setUpScreenKeys();
    // A program cannot be left half-way, so another one starts afresh.
    window.addEventListener('hashchange', () => {
      if (running) location.reload();
      else if (programOfHash()) start(programOfHash());
    });
    document.getElementById('again').addEventListener('click', () => start(chosen));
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
