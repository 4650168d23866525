// The rounds of bench/lighthouse.sh: each round's scores and timings, their medians, and the
// audits that did not pass in the round of the median performance score.
// Usage: node summary.js ROUND.json...
'use strict';
const fs = require('fs');

const reports = process.argv.slice(2).map((file) => JSON.parse(fs.readFileSync(file)));
const columns = [
    ['performance', (r) => r.categories.performance.score * 100],
    ['accessibility', (r) => r.categories.accessibility.score * 100],
    ['best practices', (r) => r.categories['best-practices'].score * 100],
    ['SEO', (r) => r.categories.seo.score * 100],
    ['FCP ms', (r) => r.audits['first-contentful-paint'].numericValue],
    ['LCP ms', (r) => r.audits['largest-contentful-paint'].numericValue],
    ['TBT ms', (r) => r.audits['total-blocking-time'].numericValue],
    ['TTI ms', (r) => r.audits.interactive.numericValue],
    ['CLS', (r) => r.audits['cumulative-layout-shift'].numericValue],
];
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const shown = (value) => (Number.isInteger(value) ? String(value) : value.toFixed(value < 1 ? 3 : 0));

console.log(`| round | ${columns.map(([name]) => name).join(' | ')} |`);
console.log(`| --- | ${columns.map(() => '---:').join(' | ')} |`);
reports.forEach((report, i) =>
    console.log(`| ${i + 1} | ${columns.map(([, read]) => shown(read(report))).join(' | ')} |`));
console.log(`| median | ${columns.map(([, read]) => shown(median(reports.map(read)))).join(' | ')} |`);

const byPerformance = [...reports].sort((a, b) => columns[0][1](a) - columns[0][1](b));
const middle = byPerformance[Math.floor(reports.length / 2)];
console.log('\nNot passed in the median round:');
for (const [id, audit] of Object.entries(middle.audits))
    if (audit.score !== null && audit.score < 1 &&
        !['informative', 'notApplicable', 'manual'].includes(audit.scoreDisplayMode))
        console.log(`  ${id}: ${audit.score} ${audit.displayValue ?? ''}`);
