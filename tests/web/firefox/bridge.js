// Debian's firefox-esr for the browser tests, driven over WebDriver BiDi by puppeteer-core (found through
// NODE_PATH: the set-up installs it outside the clone). tests/web/engines.py talks to it in JSON lines: one
// request {id, op, ...} a line on stdin, one answer {id, value} or {id, error} a line on stdout.
'use strict';
const readline = require('readline');
const puppeteer = require('puppeteer-core');

let browser = null;
let page = null;
const consoleLines = [];

function within(ms, what, promise) {
  let timer;
  const late = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what} took more than ${ms / 1000} s`)), ms);
  });
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}

// The script is a function body, as Selenium's execute_script takes it; its arguments go in as JSON.
function call(script, args) {
  return `(function () {${script}\n}).apply(null, ${JSON.stringify(args)})`;
}

function callAsync(script, args) {
  return `new Promise((done) => (function () {${script}\n}).apply(null, ${JSON.stringify(args)}.concat([done])))`;
}

const ops = {
  async launch(r) {
    browser = await puppeteer.launch({
      browser: 'firefox', executablePath: r.executable, headless: false, userDataDir: r.profile,
      timeout: r.timeout * 1000, protocolTimeout: r.protocolTimeout * 1000,
      // A window (on the tests' own Xvfb): headless Firefox has no WebGL here. Sound starts without a touch, as
      // the Chromium tests let it; no updates.
      extraPrefsFirefox: {'media.autoplay.default': 0, 'media.autoplay.blocking_policy': 0, 'app.update.auto': false},
    });
    page = (await browser.pages())[0] || await browser.newPage();
    page.on('console', (m) => {
      consoleLines.push(`${m.type()}: ${m.text()}`);
      if (consoleLines.length > 200) consoleLines.shift();
    });
    page.on('pageerror', (e) => consoleLines.push(`pageerror: ${e.message}`));
    await page.setViewport({width: r.width, height: r.height, deviceScaleFactor: r.dpr, isMobile: r.mobile,
                            hasTouch: r.touch});
    return browser.version();
  },
  async goto(r) { await page.goto(r.url, {waitUntil: 'load', timeout: r.timeout * 1000}); },
  async reload(r) { await page.reload({waitUntil: 'load', timeout: r.timeout * 1000}); },
  async eval(r) { return within(r.timeout * 1000, 'a script', page.evaluate(call(r.script, r.args))); },
  async evalAsync(r) { return within(r.timeout * 1000, 'a script', page.evaluate(callAsync(r.script, r.args))); },
  async touch(r) {
    if (r.type === 'down') await page.touchscreen.touchStart(r.x, r.y);
    else if (r.type === 'move') await page.touchscreen.touchMove(r.x, r.y);
    else await page.touchscreen.touchEnd();
  },
  async mouse(r) {
    if (r.type === 'down' || r.type === 'move') await page.mouse.move(r.x, r.y);
    if (r.type === 'down') await page.mouse.down();
    else if (r.type === 'up') await page.mouse.up();
  },
  async screenshot() { return page.screenshot({encoding: 'base64'}); },
  async console() { return consoleLines.slice(); },
  async close() {
    if (browser) await browser.close();
    browser = null;
  },
};

const input = readline.createInterface({input: process.stdin});
input.on('line', async (line) => {
  const r = JSON.parse(line);
  let answer;
  try {
    const value = await ops[r.op](r);
    answer = {id: r.id, value: value === undefined ? null : value};
  } catch (e) {
    answer = {id: r.id, error: String(e && e.message || e)};
  }
  process.stdout.write(JSON.stringify(answer) + '\n');
});
// The tests' end (or their crash) closes stdin: the browser goes with it.
input.on('close', async () => {
  try { await ops.close(); } finally { process.exit(0); }
});
