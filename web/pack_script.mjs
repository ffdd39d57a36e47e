// Makes the page's one script from the program emcc built: the program's
// script with its WebAssembly inside, gzipped and in base64, in front of it
// as `orbitekaWasm`. The page's own part of the script (page.js) inflates it
// with the browser's DecompressionStream and starts it. One script keeps the
// page working opened from the disk, where a browser fetches no file beside
// it; gzipped bytes in base64 are a third of the WebAssembly's own in base64,
// and a server's compression gains little more on them.
//
//   node web/pack_script.mjs PROGRAM.js PROGRAM.wasm OUT.js
import fs from 'node:fs';
import zlib from 'node:zlib';

const [programScript, programWasm, out] = process.argv.slice(2);
if (!out) {
  console.error('usage: node pack_script.mjs PROGRAM.js PROGRAM.wasm OUT.js');
  process.exit(2);
}
const wasm = fs.readFileSync(programWasm);
const packed = zlib.gzipSync(wasm, {level: 9, memLevel: 9}).toString('base64');
const script = fs.readFileSync(programScript, 'utf8');
fs.writeFileSync(out + '.part', `var orbitekaWasm="${packed}";\n${script}`);
fs.renameSync(out + '.part', out);
