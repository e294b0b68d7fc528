// Prints an ADIF file as adif-parser-ts reads it: "header" or "record" on a line of its own,
// then one "NAME=value" line per field, so a test in any language can compare field by field.
'use strict';
const fs = require('fs');
const { AdifParser } = require('adif-parser-ts');

const parsed = AdifParser.parseAdi(fs.readFileSync(process.argv[2], 'latin1'));
const lines = [];
const block = (title, fields) => {
  lines.push(title);
  for (const [name, value] of Object.entries(fields)) lines.push(`${name.toUpperCase()}=${value}`);
};
block('header', parsed.header || {});
for (const record of parsed.records || []) block('record', record);
process.stdout.write(lines.join('\n') + '\n');
