// Headless Chromium driven over its DevTools pipe with no more than a load
// needs: a fresh browser context, a script run before the page's own, the
// navigation and an expression's value. Unlike a full driver it never
// enables the Runtime domain, which makes V8 record a detailed stack at
// every `new Error` and so charges a page that makes errors (the module's
// runtime does, at its start) for a debugger no visitor has.
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {spawn} = require('node:child_process');

function connect(input, output) {
  let lastId = 0;
  let received = '';
  const pending = new Map();
  output.setEncoding('utf8');
  output.on('data', (chunk) => {
    received += chunk;
    for (let end; (end = received.indexOf('\0')) >= 0;) {
      const message = JSON.parse(received.slice(0, end));
      received = received.slice(end + 1);
      const waiting = pending.get(message.id);
      if (!waiting) continue;
      pending.delete(message.id);
      if (message.error) waiting.reject(new Error(`${waiting.method}: ${message.error.message}`));
      else waiting.resolve(message.result);
    }
  });
  return (method, params = {}, sessionId = undefined) => new Promise((resolve, reject) => {
    const id = ++lastId;
    pending.set(id, {method, resolve, reject});
    input.write(JSON.stringify({id, method, params, sessionId}) + '\0');
  });
}

async function launch(executable, viewport) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'qor-chromium-'));
  const child = spawn(executable, ['--headless=new', '--no-sandbox', '--no-first-run',
                                   '--remote-debugging-pipe', `--user-data-dir=${profile}`,
                                   'about:blank'],
                      {stdio: ['ignore', 'ignore', 'ignore', 'pipe', 'pipe']});
  const send = connect(child.stdio[3], child.stdio[4]);
  const {product} = await send('Browser.getVersion');
  return {
    version: product.replace(/^[^/]*\//, ''),
    // A page in a context of its own, `script(argument)` run before its
    // own scripts; evaluate(fn, argument) awaits fn(argument) in it.
    async open(url, script, argument) {
      const {browserContextId} = await send('Target.createBrowserContext');
      const {targetId} = await send('Target.createTarget',
                                    {url: 'about:blank', browserContextId, ...viewport});
      const {sessionId} = await send('Target.attachToTarget', {targetId, flatten: true});
      await send('Page.enable', {}, sessionId);
      await send('Page.addScriptToEvaluateOnNewDocument',
                 {source: `(${script})(${JSON.stringify(argument)});`}, sessionId);
      const evaluate = async (fn, value) => {
        const {result, exceptionDetails} = await send(
            'Runtime.evaluate', {expression: `(${fn})(${JSON.stringify(value)})`,
                                 awaitPromise: true, returnByValue: true}, sessionId);
        if (exceptionDetails) throw new Error(exceptionDetails.text);
        return result.value;
      };
      await send('Page.navigate', {url}, sessionId);
      // Until the new document is there, expressions would run in the old.
      while ((await evaluate(() => location.href).catch(() => null)) !== url)
        await new Promise((resolve) => setTimeout(resolve, 1));
      return {evaluate, close: () => send('Target.disposeBrowserContext', {browserContextId})};
    },
    async close() {
      await send('Browser.close').catch(() => {});
      await new Promise((resolve) => (child.exitCode !== null ? resolve() : child.once('exit', resolve)));
      fs.rmSync(profile, {recursive: true, force: true});
    },
  };
}

module.exports = {launch};
