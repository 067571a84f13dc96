// Generates lib/kiv/txt/unicode/CharDataTables.cpp: the compiled-in Unicode 5.1
// character records with their two-level index, and the pair tables of the
// grapheme, word and line breakers, derived here from the boundary rules.
//
//   cd scripts/unicode && npm install && node gen-chardata.mjs
//
// The output is committed, so a build never needs this script or its data.

import { writeFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import path from 'node:path';

const here = path.dirname(fileURLToPath(import.meta.url));
const outFile = path.resolve(here, '../../lib/kiv/txt/unicode/CharDataTables.cpp');
const UCD = '@unicode/unicode-5.1.0';
const MAX_CP = 0x10ffff;
const NCP = MAX_CP + 1;

async function load(p) {
  return (await import(`${UCD}/${p}`)).default;
}

// Fills `arr` with `value` for every code point of the named property value.
async function fillRanges(arr, prop, name, value) {
  const ranges = await load(`${prop}/${name}/ranges.mjs`);
  for (const r of ranges) {
    for (let cp = r.begin; cp < r.end; ++cp) arr[cp] = value;
  }
}

// ---------------------------------------------------------------------------
// Enumerations: names and values as the C++ headers declare them.

const CATEG = {
  Uppercase_Letter: ['Lu', 0], Lowercase_Letter: ['Ll', 1], Titlecase_Letter: ['Lt', 2],
  Modifier_Letter: ['Lm', 3], Other_Letter: ['Lo', 4],
  Nonspacing_Mark: ['Mn', 16], Spacing_Mark: ['Mc', 17], Enclosing_Mark: ['Me', 18],
  Decimal_Number: ['Nd', 32], Letter_Number: ['Nl', 33], Other_Number: ['No', 34],
  Connector_Punctuation: ['Pc', 48], Dash_Punctuation: ['Pd', 49], Open_Punctuation: ['Ps', 50],
  Close_Punctuation: ['Pe', 51], Initial_Punctuation: ['Pi', 52], Final_Punctuation: ['Pf', 53],
  Other_Punctuation: ['Po', 54],
  Math_Symbol: ['Sm', 64], Currency_Symbol: ['Sc', 65], Modifier_Symbol: ['Sk', 66], Other_Symbol: ['So', 67],
  Space_Separator: ['Zs', 80], Line_Separator: ['Zl', 81], Paragraph_Separator: ['Zp', 82],
  Control: ['Cc', 96], Format: ['Cf', 97], Surrogate: ['Cs', 98], Private_Use: ['Co', 99], Unassigned: ['Cn', 100],
};
const CN = 100;

const GB = ['Other', 'CR', 'LF', 'Control', 'Extend', 'Prepend', 'SpacingMark', 'L', 'V', 'T', 'LV', 'LVT'];
const WB = ['Other', 'CR', 'LF', 'Newline', 'Extend', 'Format', 'Katakana', 'ALetter', 'MidLetter', 'MidNum',
  'MidNumLet', 'Numeric', 'ExtendNumLet'];
// Word-break classes of one character with the neighbour on its far side.
const WB_COMBINED = ['ALetter_MidLetter', 'ALetter_MidNumLet', 'Numeric_MidNum', 'Numeric_MidNumLet'];

const LB_PAIR = ['OP', 'CL', 'QU', 'GL', 'NS', 'EX', 'SY', 'IS', 'PR', 'PO', 'NU', 'AL', 'ID', 'IN', 'HY', 'BA',
  'BB', 'B2', 'ZW', 'CM', 'WJ', 'H2', 'H3', 'JL', 'JV', 'JT'];
const LB = Object.fromEntries(LB_PAIR.map((n, i) => [n, i]));
Object.assign(LB, { SA: 26, SP: 27, BK: 29, CR: 30, LF: 31, NL: 32, CB: 33, SG: 34, AI: 35, XX: 36 });
const LB_NAME = {
  Open_Punctuation: 'OP', Close_Punctuation: 'CL', Quotation: 'QU', Glue: 'GL', Nonstarter: 'NS',
  Exclamation: 'EX', Break_Symbols: 'SY', Infix_Numeric: 'IS', Prefix_Numeric: 'PR', Postfix_Numeric: 'PO',
  Numeric: 'NU', Alphabetic: 'AL', Ideographic: 'ID', Inseparable: 'IN', Hyphen: 'HY', Break_After: 'BA',
  Break_Before: 'BB', Break_Both: 'B2', ZWSpace: 'ZW', Combining_Mark: 'CM', Word_Joiner: 'WJ', H2: 'H2',
  H3: 'H3', JL: 'JL', JV: 'JV', JT: 'JT', Complex_Context: 'SA', Space: 'SP', Mandatory_Break: 'BK',
  Carriage_Return: 'CR', Line_Feed: 'LF', Next_Line: 'NL', Contingent_Break: 'CB', Surrogate: 'SG',
  Ambiguous: 'AI', Unknown: 'XX',
};
const LB_VALUE_NAME = Object.fromEntries(Object.entries(LB).map(([n, v]) => [v, n]));

const BIDI = {
  Left_To_Right: ['L', 0], Left_To_Right_Embedding: ['LRE', 1], Left_To_Right_Override: ['LRO', 2],
  Right_To_Left: ['R', 3], Arabic_Letter: ['AL', 4], Right_To_Left_Embedding: ['RLE', 5],
  Right_To_Left_Override: ['RLO', 6], Pop_Directional_Format: ['PDF', 7], European_Number: ['EN', 8],
  European_Separator: ['ES', 9], European_Terminator: ['ET', 10], Arabic_Number: ['AN', 11],
  Common_Separator: ['CS', 12], Nonspacing_Mark: ['NSM', 13], Boundary_Neutral: ['BN', 14],
  Paragraph_Separator: ['B', 15], Segment_Separator: ['S', 16], White_Space: ['WS', 17], Other_Neutral: ['ON', 18],
};
const BIDI_ON = 18;
const BIDI_NAME = Object.fromEntries(Object.values(BIDI).map(([n, v]) => [v, n]));
const CATEG_NAME = Object.fromEntries(Object.values(CATEG).map(([n, v]) => [v, n]));

// ---------------------------------------------------------------------------
// Per-code-point properties.

const categ = new Uint8Array(NCP).fill(CN);
for (const [name, [, v]] of Object.entries(CATEG)) await fillRanges(categ, 'General_Category', name, v);
const gb = new Uint8Array(NCP);
for (let i = 0; i < GB.length; ++i) await fillRanges(gb, 'Grapheme_Cluster_Break', GB[i], i);
const wb = new Uint8Array(NCP);
for (let i = 0; i < WB.length; ++i) await fillRanges(wb, 'Word_Break', WB[i], i);
const lb = new Uint8Array(NCP).fill(LB.XX);
for (const [name, n] of Object.entries(LB_NAME)) await fillRanges(lb, 'Line_Break', name, LB[n]);
const bidi = new Uint8Array(NCP).fill(BIDI_ON);
for (const [name, [, v]] of Object.entries(BIDI)) await fillRanges(bidi, 'Bidi_Class', name, v);
const upper = await load('Simple_Case_Mapping/Uppercase/code-points.mjs');
const lower = await load('Simple_Case_Mapping/Lowercase/code-points.mjs');
const title = await load('Simple_Case_Mapping/Titlecase/code-points.mjs');

// A mapping to itself is stored as 0.
function mapping(map, cp) {
  const m = map.get(cp);
  return m === undefined || m === cp ? 0 : m;
}

// Record 0 is the one of unassigned code points and of everything out of range.
const records = [[0, 0, 0, CN, 0, LB.XX, 0, BIDI_ON]];
const recordIds = new Map([[records[0].join(','), 0]]);
const recordOf = new Uint16Array(NCP);
for (let cp = 0; cp < NCP; ++cp) {
  if (categ[cp] === CN) continue;
  const rec = [mapping(upper, cp), mapping(lower, cp), mapping(title, cp), categ[cp], gb[cp], lb[cp], wb[cp], bidi[cp]];
  const key = rec.join(',');
  let id = recordIds.get(key);
  if (id === undefined) {
    id = records.length;
    records.push(rec);
    recordIds.set(key, id);
  }
  recordOf[cp] = id;
}
if (records.length >= 0x8000) throw new Error('too many records for a 15-bit block entry');

// First index: one entry per block of 256; top bit set = the whole block is one record.
const blockIndex = [];
const rows = [];
const rowIds = new Map();
for (let b = 0; b < NCP / 256; ++b) {
  const row = Array.from(recordOf.subarray(b * 256, b * 256 + 256));
  if (row.every((r) => r === row[0])) {
    blockIndex.push(0x8000 | row[0]);
    continue;
  }
  const key = row.join(',');
  let id = rowIds.get(key);
  if (id === undefined) {
    id = rows.length;
    rows.push(row);
    rowIds.set(key, id);
  }
  blockIndex.push(id);
}
if (rows.length >= 0x8000) throw new Error('too many rows');

// ---------------------------------------------------------------------------
// Grapheme cluster boundaries between two characters (extended clusters).

function graphemeBoundary(a, b) {
  const A = GB[a], B = GB[b];
  if (A === 'CR' && B === 'LF') return false;
  if (A === 'CR' || A === 'LF' || A === 'Control') return true;
  if (B === 'CR' || B === 'LF' || B === 'Control') return true;
  if (A === 'L' && ['L', 'V', 'LV', 'LVT'].includes(B)) return false;
  if ((A === 'LV' || A === 'V') && (B === 'V' || B === 'T')) return false;
  if ((A === 'LVT' || A === 'T') && B === 'T') return false;
  if (B === 'Extend' || B === 'SpacingMark') return false;
  if (A === 'Prepend') return false;
  return true;
}

// ---------------------------------------------------------------------------
// Word boundaries between two classes. A combined class stands for a middle
// character (MidLetter, MidNum, MidNumLet) whose neighbour on the far side is
// the letter or digit named first.

const WBX = [...WB, ...WB_COMBINED];
function wordBoundary(a, b) {
  const A = WBX[a], B = WBX[b];
  if (A === 'CR' && B === 'LF') return false;
  if (['CR', 'LF', 'Newline'].includes(A) || ['CR', 'LF', 'Newline'].includes(B)) return true;
  if (B === 'Extend' || B === 'Format') return false;
  if (A === 'ALetter' && B === 'ALetter') return false;
  if (A === 'ALetter' && (B === 'ALetter_MidLetter' || B === 'ALetter_MidNumLet')) return false;
  if ((A === 'ALetter_MidLetter' || A === 'ALetter_MidNumLet') && B === 'ALetter') return false;
  if (A === 'Numeric' && B === 'Numeric') return false;
  if (A === 'ALetter' && B === 'Numeric') return false;
  if (A === 'Numeric' && B === 'ALetter') return false;
  if ((A === 'Numeric_MidNum' || A === 'Numeric_MidNumLet') && B === 'Numeric') return false;
  if (A === 'Numeric' && (B === 'Numeric_MidNum' || B === 'Numeric_MidNumLet')) return false;
  if (A === 'Katakana' && B === 'Katakana') return false;
  if (['ALetter', 'Numeric', 'Katakana', 'ExtendNumLet'].includes(A) && B === 'ExtendNumLet') return false;
  if (A === 'ExtendNumLet' && ['ALetter', 'Numeric', 'Katakana'].includes(B)) return false;
  return true;
}

// ---------------------------------------------------------------------------
// Line-break pair table. For each pair of classes it asks whether the rules
// forbid a break between them when they touch, and when spaces lie between.

const NB = 'no break', BR = 'break';

function lineRuleAdjacent(A, B) {
  if (B === 'ZW') return NB;                                  // x ZW
  if (A === 'ZW') return BR;                                  // ZW SP* /
  if (A === 'WJ' || B === 'WJ') return NB;                    // x WJ, WJ x
  if (A === 'GL' || B === 'GL') return NB;                    // x GL, GL x
  if (['CL', 'EX', 'IS', 'SY'].includes(B)) return NB;        // x CL, x EX, x IS, x SY
  if (A === 'OP') return NB;                                  // OP SP* x
  if (A === 'QU' && B === 'OP') return NB;                    // QU SP* x OP
  if (A === 'CL' && B === 'NS') return NB;                    // CL SP* x NS
  if (A === 'B2' && B === 'B2') return NB;                    // B2 SP* x B2
  if (A === 'QU' || B === 'QU') return NB;                    // x QU, QU x
  if (['BA', 'HY', 'NS'].includes(B) || A === 'BB') return NB; // x BA, x HY, x NS, BB x
  if (B === 'IN' && ['AL', 'ID', 'IN', 'NU'].includes(A)) return NB;
  const pairs = [
    ['ID', 'PO'], ['AL', 'NU'], ['NU', 'AL'],                 // digits and letters
    ['PR', 'ID'], ['PR', 'AL'], ['PO', 'AL'],                 // prefixes and postfixes
    ['CL', 'PO'], ['CL', 'PR'], ['NU', 'PO'], ['NU', 'PR'], ['PO', 'OP'], ['PO', 'NU'], ['PR', 'OP'],
    ['PR', 'NU'], ['HY', 'NU'], ['IS', 'NU'], ['NU', 'NU'], ['SY', 'NU'], // numbers
    ['AL', 'AL'], ['IS', 'AL'],                               // letters
  ];
  if (pairs.some(([x, y]) => x === A && y === B)) return NB;
  const jamo = ['JL', 'JV', 'JT', 'H2', 'H3'];
  if (A === 'JL' && ['JL', 'JV', 'H2', 'H3'].includes(B)) return NB; // Hangul syllables
  if ((A === 'JV' || A === 'H2') && (B === 'JV' || B === 'JT')) return NB;
  if ((A === 'JT' || A === 'H3') && B === 'JT') return NB;
  if (jamo.includes(A) && (B === 'IN' || B === 'PO')) return NB;
  if (A === 'PR' && jamo.includes(B)) return NB;
  return BR;
}

function lineRuleAfterSpace(A, B) {
  if (B === 'ZW') return NB;
  if (A === 'ZW') return BR;
  if (B === 'WJ') return NB;
  if (['CL', 'EX', 'IS', 'SY'].includes(B)) return NB;
  if (A === 'OP') return NB;
  if (A === 'QU' && B === 'OP') return NB;
  if (A === 'CL' && B === 'NS') return NB;
  if (A === 'B2' && B === 'B2') return NB;
  return BR;                                                  // SP /
}

function lineAction(a, b) {
  const A = a === 'CM' ? 'AL' : a; // a mark without a base acts as a letter
  if (b === 'CM') {
    if (A === 'ZW') return 'DIRECT';
    // After spaces a mark stands alone and acts as a letter.
    return lineRuleAfterSpace(A, 'AL') === NB ? 'COMBINING_PROHIBITED' : 'COMBINING_INDIRECT';
  }
  const adj = lineRuleAdjacent(A, b);
  if (adj === BR) return 'DIRECT';
  return lineRuleAfterSpace(A, b) === NB ? 'PROHIBITED' : 'INDIRECT';
}

// ---------------------------------------------------------------------------
// Output.

const out = [];
const p = (s) => out.push(s);
p('// Generated by scripts/unicode/gen-chardata.mjs from the Unicode 5.1 character');
p('// database. Do not edit: change the script and run it again.');
p('');
p('#include "kiv/txt/unicode/CharDataTables.h"');
p('');
p('namespace kiv::txt::unicode::tables {');
p('');
p(`const CharDataInfo k_infos[${records.length}] = {`);
for (const r of records) {
  const hex = (v) => (v === 0 ? '0' : '0x' + v.toString(16).toUpperCase());
  p(`    {${hex(r[0])}, ${hex(r[1])}, ${hex(r[2])}, Categ_${CATEG_NAME[r[3]]}, GraphemeBreakProp_${GB[r[4]]}, ` +
    `LineBreakProp_${LB_VALUE_NAME[r[5]]}, WordBreakProp_${WB[r[6]]}, BidiClass_${BIDI_NAME[r[7]]}},`);
}
p('};');
p('');
p(`const std::uint16_t k_block_index[${blockIndex.length}] = {`);
for (let i = 0; i < blockIndex.length; i += 16) {
  p('    ' + blockIndex.slice(i, i + 16).map((v) => '0x' + v.toString(16).toUpperCase().padStart(4, '0')).join(', ') + ',');
}
p('};');
p('');
p(`const std::uint16_t k_block_rows[${rows.length}][256] = {`);
for (const row of rows) {
  p('    {');
  for (let i = 0; i < 256; i += 16) p('        ' + row.slice(i, i + 16).join(', ') + ',');
  p('    },');
}
p('};');
p('');
p('// Boundary between two grapheme-break properties (before, after).');
p(`const bool k_grapheme_boundary[${GB.length}][${GB.length}] = {`);
p(`    // ${GB.join(' ')}`);
for (let a = 0; a < GB.length; ++a) {
  p(`    {${GB.map((_, b) => (graphemeBoundary(a, b) ? 'true' : 'false')).join(', ')}}, // ${GB[a]}`);
}
p('};');
p('');
p('// Boundary between two word-break classes (before, after); the last four');
p('// classes are middle characters with a letter or digit on their far side:');
p(`// ${WB_COMBINED.join(', ')}.`);
p(`const bool k_word_boundary[${WBX.length}][${WBX.length}] = {`);
for (let a = 0; a < WBX.length; ++a) {
  p(`    {${WBX.map((_, b) => (wordBoundary(a, b) ? 1 : 0)).join(', ')}}, // ${WBX[a]}`);
}
p('};');
p('');
p('namespace {');
p('constexpr LineBreakAction DB = LineBreakAction_DIRECT;');
p('constexpr LineBreakAction IB = LineBreakAction_INDIRECT;');
p('constexpr LineBreakAction CI = LineBreakAction_COMBINING_INDIRECT;');
p('constexpr LineBreakAction CP = LineBreakAction_COMBINING_PROHIBITED;');
p('constexpr LineBreakAction PB = LineBreakAction_PROHIBITED;');
p('} // namespace');
p('');
p('// Break action between two line-break classes (before, after).');
p(`const LineBreakAction k_line_pairs[${LB_PAIR.length}][${LB_PAIR.length}] = {`);
const ACT_SHORT = { DIRECT: 'DB', INDIRECT: 'IB', COMBINING_INDIRECT: 'CI', COMBINING_PROHIBITED: 'CP', PROHIBITED: 'PB' };
p(`    //  ${LB_PAIR.join('  ')}`);
for (const a of LB_PAIR) {
  p(`    {${LB_PAIR.map((b) => ACT_SHORT[lineAction(a, b)]).join(', ')}}, // ${a}`);
}
p('};');
p('');
p('} // namespace kiv::txt::unicode::tables');
p('');

writeFileSync(outFile, out.join('\n'));
console.log(`${outFile}: ${records.length} records, ${rows.length} rows`);
