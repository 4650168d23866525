// The setup dialog on the page laid out as the desktop's GTK dialog lays it out, at the base units
// Pango gives the desktop's dialog font, in a computer's window; on a phone, taps answer it.
// Usage: node dialog_test.js PAGE_DIR OUTPUT_DIR
'use strict';
const assert = require('assert/strict');
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { test, before } = require('node:test');
const { engine } = require('./browser');
const show = require('./show_page');

const [pageDir, outputDir] = process.argv.slice(2);
let program;
let data;
before(() => ({ program, data } = show.testFolders(pageDir, outputDir, { solid: true })));

const phone = { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 3 };
// A phone's narrow screen has a layout of its own (phone_test.js).
const screens = { 'a computer\'s window': { width: 1280, height: 1024 } };

// The desktop's dialog font: Liberation Sans for the template's Microsoft Sans Serif, at the
// template's points in pixels at 96 per inch.
function desktopFont({ typeface, pointSize }) {
    return {
        family: typeface === 'Microsoft Sans Serif' ? 'Liberation Sans' : typeface,
        pixels: Math.floor((pointSize * 96 + 36) / 72),
    };
}

// The base units as the GTK dialog has them from Pango: the 52 letters as one line in the font,
// whose width and height (the font's ascent and descent) are those of pango-view's picture of it.
function pangoBaseUnits({ family, pixels }) {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'pelvaro-letters-'));
    try {
        const file = path.join(folder, 'letters.png');
        execFileSync('pango-view', ['--font', `${family} ${pixels}px`, '--margin', '0', '-q',
                                    '-o', file, '--text',
                                    'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz']);
        const header = fs.readFileSync(file);
        const width = header.readUInt32BE(16);
        return { x: Math.floor((Math.floor(width / 26) + 1) / 2), y: header.readUInt32BE(20) };
    } finally {
        fs.rmSync(folder, { recursive: true, force: true });
    }
}

// Where the GTK dialog puts each control: at its template place turned into pixels, a picture at
// its bitmap's size.
function desktopRectangles(layout, units) {
    const toX = (dialogUnits) => Math.floor((dialogUnits * units.x + 2) / 4);
    const toY = (dialogUnits) => Math.floor((dialogUnits * units.y + 4) / 8);
    return layout.items.map((item) => ({
        left: toX(item.x),
        top: toY(item.y),
        width: item.bitmap ? item.bitmap.width : toX(item.width),
        height: item.bitmap ? item.bitmap.height : toY(item.height),
    }));
}

// The layouts the program gives the page, without the pictures' pixels.
async function keepLayouts(page) {
    await page.evaluateOnNewDocument(() => {
        window.dialogLayouts = [];
        // Before the page's own handler, which starts the program.
        document.addEventListener('DOMContentLoaded', () => {
            const create = Pelvaro.dialogs.create;
            Pelvaro.dialogs.create = (id, layout) => {
                dialogLayouts.push(JSON.parse(JSON.stringify(layout, (key, value) =>
                    (key === 'rgba' ? undefined : value))));
                return create(id, layout);
            };
        });
    });
}

// Each control's place in the client area, as laid out (before any scaling to fit).
async function pageRectangles(page) {
    return page.$$eval('.dialog .client > *', (items) => items.map((item) => ({
        left: item.offsetLeft,
        top: item.offsetTop,
        width: item.offsetWidth,
        height: item.offsetHeight,
    })));
}

// Each control's box as the viewer sees it.
async function shownBoxes(page) {
    return page.$$eval('.dialog .client > *', (items) => items.map((item) => {
        const { left, top, right, bottom } = item.getBoundingClientRect();
        return { kind: item.classList[0], caption: item.textContent, left, top, right, bottom };
    }));
}

function assertInside(inner, outer, what) {
    assert.ok(inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
              inner.bottom <= outer.bottom,
              `${what}: ${JSON.stringify(inner)} is not inside ${JSON.stringify(outer)}`);
}

function overlap(a, b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

for (const [screen, viewport] of Object.entries(screens)) {
    test(`in ${screen} the dialog has the desktop's layout, all of it on the screen`, async () => {
        const session = await show.openShow({ pageDir: program, dataDir: data, viewport,
                                              beforeLoad: keepLayouts });
        const { page } = session;
        try {
            await page.screenshot({
                path: path.join(outputDir, `dialog-${viewport.width}x${viewport.height}.png`),
            });
            const [layout] = await page.evaluate(() => dialogLayouts);
            const units = pangoBaseUnits(desktopFont(layout));
            const expected = desktopRectangles(layout, units);
            const actual = await pageRectangles(page);
            assert.equal(actual.length, expected.length);
            actual.forEach((rectangle, place) => {
                for (const side of Object.keys(rectangle))
                    assert.ok(Math.abs(rectangle[side] - expected[place][side]) <= 1,
                              `${layout.items[place].kind} "${layout.items[place].caption}": ` +
                              `${JSON.stringify(rectangle)} where the desktop has ` +
                              `${JSON.stringify(expected[place])} at base units ` +
                              `${units.x} by ${units.y}`);
            });

            const boxes = await shownBoxes(page);
            const screenBox = { left: 0, top: 0, right: viewport.width, bottom: viewport.height };
            const dialog = await page.$eval('.dialog', (element) =>
                element.getBoundingClientRect().toJSON());
            assertInside(dialog, screenBox, 'the dialog on the screen');
            for (const box of boxes)
                assertInside(box, screenBox, `${box.kind} "${box.caption}" on the screen`);
            const logo = boxes.find((box) => box.kind === 'picture');
            const frame = boxes.find((box) => box.kind === 'group' && box.caption === '');
            const options = boxes.find((box) => box.caption === 'Options');
            assertInside(logo, frame, 'the logo in its frame');
            assert.ok(!overlap(logo, options), 'the logo overlaps the Options group');
        } finally {
            await session.close();
        }
    });
}

// A control's state as the page shows it.
async function checked(control) {
    return control.evaluate((element) => element.getAttribute('aria-checked') === 'true');
}

async function waitForChecked(page, control, state) {
    await page.waitForFunction((element, wanted) =>
        (element.getAttribute('aria-checked') === 'true') === wanted,
    { timeout: 30000, polling: 50 }, control, state);
}

async function assertBoxFits(page, screenBox, what) {
    await page.waitForSelector('.message-box', { timeout: 30000 });
    const box = await page.$eval('.message-box', (element) =>
        element.getBoundingClientRect().toJSON());
    assertInside(box, screenBox, `the box of ${what} on the screen`);
    const text = await page.$eval('.message-box .message', (message) => {
        const range = document.createRange();
        range.selectNodeContents(message);
        return range.getBoundingClientRect().toJSON();
    });
    assertInside(text, box, `the text of ${what} in its box`);
}

// A phone's screen and touch are chromium's emulation; the others' windows are a computer's.
test('on a phone every control answers a tap, and start starts the show fullscreen',
     { skip: engine !== 'chromium' && `${engine} has no phone to emulate` }, async () => {
    const session = await show.openShow({ pageDir: program, dataDir: data, viewport: phone });
    const { page } = session;
    const screenBox = { left: 0, top: 0, right: phone.width, bottom: phone.height };
    try {
        // A box wider than the phone's screen would be at its own widest, with a word too long
        // for a line.
        const answered = page.evaluate(() => Pelvaro.messageBox(
            `${'A long message for a box. '.repeat(20)}/${'folder/'.repeat(12)}soundtrack.mp3`,
            'A caption'));
        // Left unanswered when the test fails before its tap.
        answered.catch(() => {});
        await assertBoxFits(page, screenBox, 'a long message');
        await page.screenshot({ path: path.join(outputDir, 'phone-long-message.png') });
        await page.tap('.message-box button');
        assert.equal(await answered, 1);

        // The checked one last, so that each is clear when tapped.
        const radios = await page.$$('.dialog .client > .radio');
        const states = await Promise.all(radios.map(checked));
        const clearFirst = [...radios.filter((_, i) => !states[i]),
                            ...radios.filter((_, i) => states[i])];
        for (const radio of clearFirst) {
            assert.equal(await checked(radio), false);
            await radio.tap();
            await waitForChecked(page, radio, true);
        }
        // Twice, so that the settings the show starts with are as they were.
        for (const box of await page.$$('.dialog .client > .check')) {
            const before = await checked(box);
            await box.tap();
            await waitForChecked(page, box, !before);
            await box.tap();
            await waitForChecked(page, box, before);
        }

        // No soundtrack beside the page: its box comes first.
        await page.tap('.dialog button.default');
        await assertBoxFits(page, screenBox, 'the missing soundtrack');
        await page.screenshot({ path: path.join(outputDir, 'phone-message-box.png') });
        await page.tap('.message-box button');
        await page.waitForFunction(
            () => Pelvaro.display.framesShown > 0 && document.fullscreenElement,
            { timeout: 60000, polling: 50 });
        await page.screenshot({ path: path.join(outputDir, 'phone-show.png') });
    } finally {
        await session.close();
    }
});
