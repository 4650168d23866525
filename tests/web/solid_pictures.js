// Stand-ins for the show's 35 pictures, each one solid colour, so that a test can tell from any
// pixel which picture is on screen.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const pictureCount = 35;

// Each channel at one of four levels, brightest first, so that none is near the black of an empty
// screen. Any two differ by at least 85 in some channel, far beyond what 8-bit rendering can blur.
function distinctColours(count) {
    const levels = [255, 170, 85, 0];
    const grid = levels.flatMap((r) => levels.flatMap((g) => levels.map((b) => [r, g, b])));
    return grid.slice(0, count);
}

function chunk(type, data) {
    const typeAndData = Buffer.concat([Buffer.from(type, 'latin1'), data]);
    const length = Buffer.alloc(4);
    length.writeUInt32BE(data.length);
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(zlib.crc32(typeAndData));
    return Buffer.concat([length, typeAndData, crc]);
}

// An 8-bit RGB, non-interlaced PNG of one colour.
function solidPng(width, height, [r, g, b]) {
    const header = Buffer.alloc(13);
    header.writeUInt32BE(width, 0);
    header.writeUInt32BE(height, 4);
    header.set([8, 2, 0, 0, 0], 8); // bit depth, colour type RGB, deflate, no filter, no interlace
    const row = Buffer.alloc(1 + width * 3); // each row starts with filter type 0
    for (let x = 0; x < width; x++) row.set([r, g, b], 1 + x * 3);
    return Buffer.concat([
        Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
        chunk('IHDR', header),
        chunk('IDAT', zlib.deflateSync(Buffer.concat(Array(height).fill(row)))),
        chunk('IEND', Buffer.alloc(0)),
    ]);
}

// Writes folder/gfx/pic00.png .. pic34.png and returns their colours as [r, g, b] in that order.
// The default size is not a power of two, as a texture that assumes one would show.
function writeSolidPictures(folder, { width = 48, height = 36 } = {}) {
    const colours = distinctColours(pictureCount);
    fs.mkdirSync(path.join(folder, 'gfx'), { recursive: true });
    colours.forEach((colour, i) => {
        const name = `pic${String(i).padStart(2, '0')}.png`;
        fs.writeFileSync(path.join(folder, 'gfx', name), solidPng(width, height, colour));
    });
    return colours;
}

module.exports = { writeSolidPictures };
