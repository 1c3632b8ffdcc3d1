// Renders a byte stream the way a caller's terminal shows it: the bytes
// (a file named on the command line, or standard input) are written to a
// headless xterm.js of 80 x 25 that takes them as UTF-8, and the screen is
// printed as JSON: {"lines": [25 texts of 80 characters], "cursor": [row, column]}
// (1-based).
"use strict";
const fs = require("fs");
const { Terminal } = require("@xterm/headless");

const bytes = fs.readFileSync(process.argv[2] || 0);
const term = new Terminal({ cols: 80, rows: 25, convertEol: false, allowProposedApi: true });
term.write(new Uint8Array(bytes), () => {
  const buffer = term.buffer.active;
  const lines = [];
  for (let row = 0; row < term.rows; row++) {
    const line = buffer.getLine(buffer.baseY + row);
    lines.push(line ? line.translateToString(false) : "");
  }
  process.stdout.write(JSON.stringify({ lines, cursor: [buffer.cursorY + 1, buffer.cursorX + 1] }) + "\n");
});
