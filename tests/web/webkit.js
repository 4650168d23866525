// WebKitGTK's MiniBrowser, driven by WebKitWebDriver through selenium-webdriver, behind the part of
// puppeteer's Page that the page's tests use, so that each test runs unchanged in Safari's engine.
// WebDriver has no way to run a script before a page's own: the test server puts the scripts
// that should (pageScript()) at the top of each page it serves. WebKit under automation passes no
// console messages on either, so one of those scripts keeps them in the page, where they are read.
'use strict';
const EventEmitter = require('events');
const fs = require('fs');
const net = require('net');
const os = require('os');
const path = require('path');
const { spawn } = require('child_process');
const { Builder, By, Key } = require('selenium-webdriver');
const { startDesktop, endGroup } = require('./own_desktop');

const miniBrowser = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

function freePort() {
    return new Promise((resolve, reject) => {
        const server = net.createServer();
        server.once('error', reject);
        server.listen(0, '127.0.0.1', () => {
            const { port } = server.address();
            server.close(() => resolve(port));
        });
    });
}

async function until(test, timeoutMs, what) {
    const end = Date.now() + timeoutMs;
    for (;;) {
        const value = await test();
        if (value) return value;
        if (Date.now() > end) throw new Error(`${what}: not within ${timeoutMs} ms`);
        await new Promise((resolve) => setTimeout(resolve, 50));
    }
}

// Kept in the page from before its own scripts: console messages, uncaught errors and refused
// promises, for the tests to read as puppeteer's events.
function consoleHook() {
    const kept = [];
    window.pelvaroConsole = kept;
    for (const type of ['log', 'info', 'warn', 'error', 'debug']) {
        const own = console[type].bind(console);
        console[type] = (...args) => {
            kept.push({ type: type === 'warn' ? 'warning' : type, text: args.map(String).join(' ') });
            own(...args);
        };
    }
    window.addEventListener('error', (event) => kept.push({ error: event.error?.message ?? event.message }));
    window.addEventListener('unhandledrejection', (event) =>
        kept.push({ error: String(event.reason?.message ?? event.reason) }));
}

const keys = {
    Escape: Key.ESCAPE, Enter: Key.ENTER, Space: ' ', Tab: Key.TAB, Alt: Key.ALT, Shift: Key.SHIFT,
    ArrowLeft: Key.ARROW_LEFT, ArrowRight: Key.ARROW_RIGHT, ArrowUp: Key.ARROW_UP,
    ArrowDown: Key.ARROW_DOWN, PageUp: Key.PAGE_UP, PageDown: Key.PAGE_DOWN, Home: Key.HOME,
    End: Key.END, F1: Key.F1,
};
const keyOf = (name) => keys[name] ?? (/^Key([A-Z])$/.exec(name)?.[1].toLowerCase() ?? name);

// A function and its arguments as a script that WebDriver runs in the page and that answers
// through its callback; the answer must be JSON.
function asyncScript(fn, args) {
    return `const done = arguments[arguments.length - 1];
        Promise.resolve().then(() => (${fn.toString()})(...${JSON.stringify(args)}))
            .then((value) => done({ value: value === undefined ? null : value }),
                  (error) => done({ error: String(error && error.stack || error) }));`;
}

class Page extends EventEmitter {
    constructor(driver, handle, preloads) {
        super();
        this.driver = driver;
        this.handle = handle;
        this.preloads = preloads;
        this.seen = 0;
        // WebKitWebDriver stops answering when a command comes while another runs: one at a time.
        this.queue = Promise.resolve();
        this.keyboard = {
            press: (key) => this.actions((a) => a.keyDown(keyOf(key)).keyUp(keyOf(key))),
            down: (key) => this.actions((a) => a.keyDown(keyOf(key))),
            up: (key) => this.actions((a) => a.keyUp(keyOf(key))),
        };
        this.mouse = {
            click: (x, y) => this.actions((a) => a.move({ x: Math.round(x), y: Math.round(y) }).press().release()),
        };
        // The page's kept messages, read as they come.
        this.reader = setInterval(() => this.readConsole().catch(() => {}), 100);
    }

    // Runs command(driver) once the commands before it have ended, in this page's window.
    run(command) {
        const result = this.queue.then(async () => {
            await this.driver.switchTo().window(this.handle);
            return command(this.driver);
        });
        this.queue = result.catch(() => {});
        return result;
    }

    actions(build) {
        return this.run((driver) => build(driver.actions({ async: true })).perform());
    }

    async readConsole() {
        const fresh = await this.run((driver) => driver.executeScript(
            'const kept = window.pelvaroConsole || []; return kept.slice(arguments[0]);', this.seen));
        this.seen += fresh.length;
        for (const entry of fresh) {
            if (entry.error !== undefined) this.emit('pageerror', new Error(entry.error));
            else this.emit('console', { type: () => entry.type, text: () => entry.text });
        }
    }

    async evaluateOnNewDocument(fn, ...args) {
        this.preloads.push(`(${fn.toString()})(...${JSON.stringify(args)});`);
    }

    goto(url) {
        return this.run(async (driver) => {
            this.seen = 0;
            await driver.get(url);
        });
    }

    url() { return this.run((driver) => driver.getCurrentUrl()); }

    async evaluate(fn, ...args) {
        const answer = await this.run((driver) => driver.executeAsyncScript(asyncScript(fn, args)));
        if (answer.error !== undefined) throw new Error(`in the page: ${answer.error}`);
        return answer.value;
    }

    async waitForFunction(fn, options = {}, ...args) {
        const timeout = options.timeout ?? 30000;
        return until(() => this.evaluate(fn, ...args), timeout, `waiting for ${fn}`);
    }

    async waitForSelector(selector, { timeout = 30000, visible = false } = {}) {
        await until(() => this.evaluate((wanted, mustShow) => {
            const element = document.querySelector(wanted);
            return Boolean(element) && (!mustShow || element.getClientRects().length > 0);
        }, selector, visible), timeout, `waiting for ${selector}`);
        return true;
    }

    async $(selector) {
        return (await this.evaluate((wanted) => document.querySelector(wanted) !== null, selector)) || null;
    }

    async $eval(selector, fn, ...args) {
        return this.evaluate((wanted, source, rest) => {
            const element = document.querySelector(wanted);
            if (!element) throw new Error(`no element ${wanted}`);
            return new Function(`return ${source}`)()(element, ...rest);
        }, selector, fn.toString(), args);
    }

    async $$eval(selector, fn, ...args) {
        return this.evaluate((wanted, source, rest) =>
            new Function(`return ${source}`)()([...document.querySelectorAll(wanted)], ...rest),
        selector, fn.toString(), args);
    }

    // WebDriver's click is the viewer's: the browser counts it as a gesture, as it does a tap.
    click(selector) {
        return this.run(async (driver) => (await driver.findElement(By.css(selector))).click());
    }

    tap(selector) { return this.click(selector); }

    addScriptTag({ path: file }) {
        return this.run((driver) => driver.executeScript(fs.readFileSync(file, 'utf8')));
    }

    // The window is the page's size plus the browser's own bars.
    setViewport({ width, height }) {
        return this.run(async (driver) => {
            await driver.manage().window().setRect({ width, height });
            const inner = await driver.executeScript('return [innerWidth, innerHeight]');
            await driver.manage().window().setRect({ width: 2 * width - inner[0], height: 2 * height - inner[1] });
        });
    }

    async screenshot({ path: file }) {
        fs.writeFileSync(file, Buffer.from(await this.run((driver) => driver.takeScreenshot()), 'base64'));
    }

    // The last window closed would end the browser: it is left blank, for the next page.
    async close() {
        if (this.closed) return;
        this.closed = true;
        clearInterval(this.reader);
        await this.run(async (driver) => {
            if ((await driver.getAllWindowHandles()).length > 1) await driver.close();
            else await driver.get('about:blank');
        }).catch(() => {});
    }
}

// A MiniBrowser on a desktop of its own (own_desktop.js).
async function launchWebKit() {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'pelvaro-webkit-'));
    let desktop = null;
    let webDriver = null;
    let driver = null;
    const pages = [];
    async function close() {
        for (const page of pages) clearInterval(page.reader);
        if (driver) await driver.quit().catch(() => {});
        // The browser's own processes too, which may outlive the driver, writing into the folder.
        if (webDriver) await endGroup(webDriver);
        await desktop?.stop();
        fs.rmSync(folder, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
    }
    try {
        desktop = await startDesktop(folder);
        const port = await freePort();
        const env = { ...process.env, ...desktop.env, HOME: folder,
                      XDG_CACHE_HOME: path.join(folder, 'cache'), XDG_DATA_HOME: path.join(folder, 'data') };
        webDriver = spawn('WebKitWebDriver', [`--port=${port}`], {
            env, detached: true, stdio: ['ignore', 'ignore', fs.openSync(path.join(folder, 'driver.log'), 'w')] });
        await until(() => new Promise((resolve) => {
            const socket = net.connect(port, '127.0.0.1', () => { socket.end(); resolve(true); });
            socket.on('error', () => resolve(false));
        }), 30000, 'WebKitWebDriver');
        driver = await new Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities({
            browserName: 'MiniBrowser', pageLoadStrategy: 'eager',
            'webkitgtk:browserOptions': { binary: miniBrowser, args: ['--automation'] },
        }).build();
        await driver.manage().setTimeouts({ script: 300000, pageLoad: 60000 });
    } catch (error) {
        await close();
        throw error;
    }
    const preloads = [];
    const browser = {
        engine: 'webkit',
        sound: desktop.sound,
        // What the server puts before a page's own scripts.
        pageScript: () => [`(${consoleHook.toString()})();`, ...preloads].join('\n'),
        async newPage() {
            const open = pages.filter((page) => !page.closed);
            const handles = await driver.getAllWindowHandles();
            const handle = open.length === 0 ? handles[0]
                : await driver.switchTo().newWindow('tab').then(() => driver.getWindowHandle());
            const page = new Page(driver, handle, preloads);
            pages.push(page);
            return page;
        },
    };
    return { browser, close };
}

module.exports = { launchWebKit };
