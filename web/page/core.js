'use strict';
// The core, as the page and the scan's worker call it: the functions of
// web/bindings.cpp over the module's memory. Texts come back as strings,
// bytes as Uint8Array copies, pictures as ImageData-ready RGBA.
class UnpackingCore {
  constructor(module) {
    this.m = module;
  }

  static async create(options) {
    return new UnpackingCore(await createUnpackingModule(options || {}));
  }

  // --- Passing things in and out ----------------------------------------
  text() { return this.m.UTF8ToString(this.m._web_text()); }
  string(pointer) { return this.m.UTF8ToString(pointer); }
  bytes() {
    const at = this.m._web_bytes();
    return this.m.HEAPU8.slice(at, at + this.m._web_bytes_size());
  }
  pixels() {
    const width = this.m._web_pixels_width(), height = this.m._web_pixels_height();
    const at = this.m._web_pixels();
    return { width, height, data: new Uint8ClampedArray(this.m.HEAPU8.slice(at, at + width * height * 4)) };
  }
  withBytes(bytes, use) {
    const at = this.m._web_alloc(bytes.length);
    this.m.HEAPU8.set(bytes, at);
    try {
      return use(at);
    } finally {
      this.m._web_free(at);
    }
  }
  withString(text, use) {
    const size = this.m.lengthBytesUTF8(text) + 1;
    const at = this.m._web_alloc(size);
    this.m.stringToUTF8(text, at, size);
    try {
      return use(at);
    } finally {
      this.m._web_free(at);
    }
  }
  // A failure's answer: null when it went well, else the message.
  outcome(code) { return code === 0 ? null : this.text(); }

  // --- The session ----------------------------------------------------------
  // Opens a ROM's bytes; null, or the message of why not.
  open(name, bytes) {
    return this.withString(name, (n) => this.withBytes(bytes, (at) => this.outcome(this.m._web_open(n, at, bytes.length))));
  }
  checkRomSize(size) { return this.outcome(this.m._web_check_rom_size(size)); }
  romOpen() { return this.m._web_rom_open() !== 0; }
  pass() { return this.outcome(this.m._web_pass()); }
  label() { return this.string(this.m._web_label()); }
  addressText() { return this.string(this.m._web_address_text()); }
  address() { return this.m._web_address(); }
  mode() { return this.m._web_mode(); }
  nextMode() { this.m._web_next_mode(); }
  // 1 "+", 2 "-", 3 "++", 4 "--".
  step(which) { this.m._web_step(which); }
  // The text whole, as typed: spaces and NULs included, as the command
  // line takes its argument.
  setAddress(text) {
    const bytes = new TextEncoder().encode(text);
    return this.withBytes(bytes, (at) => this.outcome(this.m._web_set_address(at, bytes.length)));
  }
  dragBy(distance) { this.m._web_drag_by(distance); }
  wheelNotch(direction) { this.m._web_wheel_notch(direction); }
  wheelRested() { this.m._web_wheel_rested(); }
  markTo(tile) { this.m._web_mark_to(tile); }
  clearMark() { this.m._web_clear_mark(); }
  markTile() { return this.m._web_mark_tile(); }
  draw(cols, rows, firstTile) {
    this.m._web_draw(cols, rows, firstTile);
    return this.pixels();
  }
  // The names of downloads.
  tileBytesName() { return this.string(this.m._web_tile_bytes_name()); }
  pictureName(tiles) { return this.string(this.m._web_picture_name(tiles)); }
  newRomName() { return this.string(this.m._web_new_rom_name()); }
  patchName(patch) { return this.string(this.m._web_patch_name(patch)); }
  tileBytes() {
    this.m._web_tile_bytes();
    return this.bytes();
  }
  picture() {
    const tiles = this.m._web_picture();
    return { tiles, ...this.pixels() };
  }

  // --- Putting a picture back -------------------------------------------
  // A PNG file's header checked before the browser decodes it: null, or
  // the message; then its bit depth.
  checkPicture(bytes) { return this.withBytes(bytes, (at) => this.outcome(this.m._web_check_picture(at, bytes.length))); }
  pictureDepth() { return this.m._web_picture_depth(); }
  // The bytes to decode, and the colour that marks indices past the
  // palette (-1 for none): {bytes, marker}.
  guardPicture(bytes) {
    const marker = this.withBytes(bytes, (at) => this.m._web_guard_picture(at, bytes.length));
    return { bytes: this.bytes(), marker };
  }
  // `rgba`: the picture's pixels (one a tile pixel); `patch`: 0 none, 1 BPS,
  // 2 IPS; `marker`: as guardPicture gave it. Returns {sizes} or {message}.
  insert(rgba, width, height, patch, marker = -1) {
    const code = this.withBytes(rgba, (at) => this.m._web_insert(at, width, height, patch, marker));
    if (code !== 0) return { message: this.text() };
    const sizes = this.text();
    this.m._web_insert_rom();
    const rom = this.bytes();
    this.m._web_insert_patch();
    return { sizes, rom, patch: this.bytes(), checksummed: this.m._web_insert_checksummed() !== 0 };
  }

  // --- Scanning and the gallery ------------------------------------------
  scan(rom) {
    const count = this.withBytes(rom, (at) => this.m._web_scan(at, rom.length));
    const found = [];
    for (let i = 0; i < count; ++i) {
      const field = (f) => this.m._web_candidate(i, f);
      found.push({ mode: field(0), start: field(1), tiles: field(2), end: field(3), confidence: field(4), evidence: field(5) });
    }
    return found;
  }
  setCandidates(found) {
    this.m._web_candidates_clear();
    for (const c of found) this.m._web_candidate_add(c.mode, c.start, c.tiles, c.end, c.confidence, c.evidence);
  }
  // The candidates shown: of `mode` (0 all), `all` or only those the scanner
  // stands by, `byAddress` or best first.
  shown(mode, all, byAddress) {
    const count = this.m._web_shown(mode, all ? 1 : 0, byAddress ? 1 : 0);
    const list = [];
    for (let i = 0; i < count; ++i) {
      list.push({
        index: i,
        mode: this.m._web_shown_field(i, 0),
        start: this.m._web_shown_field(i, 1),
        tiles: this.m._web_shown_field(i, 2),
        caption: this.string(this.m._web_shown_caption(i)),
        file: this.string(this.m._web_shown_file(i)),
      });
    }
    return list;
  }
  goToShown(i) { this.m._web_go_to_shown(i); }
  jumpToCandidate(forward) { return this.m._web_jump(forward ? 1 : 0) !== 0; }
  thumbnail(i) {
    this.m._web_thumbnail_shown(i);
    return this.pixels();
  }

  // --- Messages the page needs before the core is asked -----------------
  unreadableFile(gone) { return this.string(this.m._web_unreadable_file(gone ? 1 : 0)); }
  notAPicture() { return this.string(this.m._web_not_a_picture()); }
  // Why a scan stopped: 'user', 'memory' or 'failed'.
  scanStopped(why) { return this.string(this.m._web_scan_stopped({ user: 0, memory: 1, failed: 2 }[why])); }
}
