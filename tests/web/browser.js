// The browser the page's tests drive, named by PELVARO_BROWSER: Debian's chromium (the default),
// headless with WebGL on SwiftShader, and Firefox ESR over WebDriver BiDi, both through
// puppeteer-core; WebKitGTK's MiniBrowser through WebDriver (webkit.js). Firefox and WebKit play
// into a sound server of their own.
'use strict';
const EventEmitter = require('events');
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const { startDesktop } = require('./own_desktop');
const { launchWebKit } = require('./webkit');

const engine = process.env.PELVARO_BROWSER || 'chromium';

// Without these chromium keeps trying to reach Google's services, which this machine cannot.
const quietFlags = [
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--no-first-run',
    '--disable-quic',
];
// --use-gl=swiftshader gives no WebGL in this chromium; ANGLE's SwiftShader back end does.
const webglFlags = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'];

function deadline(ms) {
    let timer;
    const promise = new Promise((_, reject) => {
        timer = setTimeout(() => reject(new Error(`${ms} ms passed`)), ms);
    });
    return { promise, cancel: () => clearTimeout(timer) };
}

// Firefox's own settings: nothing of Mozilla's services, which this machine cannot reach.
const firefoxPrefs = {
    'app.update.enabled': false,
    'browser.shell.checkDefaultBrowser': false,
    'datareporting.policy.dataSubmissionEnabled': false,
    'network.captive-portal-service.enabled': false,
    'network.connectivity-service.enabled': false,
    'media.autoplay.default': 1,
};

async function startBrowser(profile, flags) {
    if (engine === 'firefox') {
        const desktop = await startDesktop(profile);
        return puppeteer.launch({
            browser: 'firefox',
            executablePath: '/usr/bin/firefox-esr',
            headless: false,
            userDataDir: path.join(profile, 'firefox'),
            extraPrefsFirefox: firefoxPrefs,
            env: { ...process.env, ...desktop.env },
        }).then((browser) => Object.assign(browser, { sound: desktop.sound, stopDesktop: desktop.stop }),
                async (error) => { await desktop.stop(); throw error; });
    }
    return puppeteer.launch({
        executablePath: '/usr/bin/chromium',
        headless: true,
        userDataDir: profile,
        args: [...quietFlags, ...webglFlags, ...flags,
               ...(process.getuid() === 0 ? ['--no-sandbox'] : [])],
    });
}

// flags: chromium's own, beside the ones every test needs.
async function launch({ flags = [] } = {}) {
    if (engine === 'webkit') return launchWebKit();
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), `pelvaro-${engine}-`));
    const browser = await startBrowser(profile, flags).catch((error) => {
        fs.rmSync(profile, { recursive: true, force: true });
        throw error;
    });
    browser.engine = engine;
    const child = browser.process();
    const exited = new Promise((resolve) => {
        if (child.exitCode !== null || child.signalCode !== null) resolve();
        else child.once('exit', resolve);
    });
    async function close() {
        // A hung chromium never answers close(), and would keep its profile busy.
        const limit = deadline(3000);
        await Promise.race([browser.close(), limit.promise]).catch(() => child.kill('SIGKILL'));
        limit.cancel();
        await exited;
        await browser.stopDesktop?.();
        // Helpers chromium started may outlive it, still writing into the profile.
        try {
            process.kill(-child.pid, 'SIGKILL');
        } catch {
            // The group had already gone.
        }
        fs.rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
    }
    return { browser, close };
}

function matcher(expected) {
    return expected instanceof RegExp ? (message) => expected.test(message.text) : expected;
}

function listed(items) {
    return items.length ? items.map((item) => `\n  ${item}`).join('') : ' none';
}

// Opens url in a new tab whose console messages ({type, text}) and uncaught errors are kept in
// order from before the page's first script runs; beforeLoad(page) may prepare the tab first.
async function openPage(browser, url, { viewport, beforeLoad } = {}) {
    const page = await browser.newPage();
    const consoleMessages = [];
    const pageErrors = [];
    const arrivals = new EventEmitter();
    page.on('console', (message) => {
        const entry = { type: message.type(), text: message.text() };
        consoleMessages.push(entry);
        arrivals.emit('message', entry);
    });
    page.on('pageerror', (error) => pageErrors.push(error.message));

    // Resolves with the first message, already kept or still to come, that expected (a RegExp
    // on the text, or a predicate on {type, text}) accepts.
    async function waitForConsole(expected, timeoutMs) {
        const accepts = matcher(expected);
        const kept = consoleMessages.find(accepts);
        if (kept) return kept;
        let onMessage;
        const arrived = new Promise((resolve) => {
            onMessage = (entry) => accepts(entry) && resolve(entry);
            arrivals.on('message', onMessage);
        });
        const limit = deadline(timeoutMs);
        try {
            return await Promise.race([arrived, limit.promise]);
        } catch {
            const seen = consoleMessages.map(({ type, text }) => `${type}: ${text}`);
            throw new Error(`no console message matched ${expected} within ${timeoutMs} ms;` +
                ` messages:${listed(seen)}\npage errors:${listed(pageErrors)}`);
        } finally {
            limit.cancel();
            arrivals.off('message', onMessage);
        }
    }

    if (viewport) await page.setViewport(viewport);
    if (beforeLoad) await beforeLoad(page);
    // The page's own scripts have run by DOMContentLoaded; what the tests wait for next they wait
    // for themselves, so the load event, which a busy machine may hold back, is not awaited.
    try {
        await page.goto(url, { waitUntil: 'domcontentloaded', timeout: 60000 });
    } catch (error) {
        const seen = consoleMessages.map(({ type, text }) => `${type}: ${text}`);
        throw new Error(`${url} did not open: ${error.message}; messages:${listed(seen)}\n` +
                        `page errors:${listed(pageErrors)}`);
    }
    return { page, consoleMessages, pageErrors, waitForConsole };
}

module.exports = { engine, launch, openPage };
