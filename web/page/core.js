'use strict';
// The core in WebAssembly, as the page and the scan's worker load it: the
// module that web/bindings.cpp makes with embind. Its Page class holds the
// session; its enums (Step, PatchKind, ScanStop) and functions are used by
// name, so no number of the boundary is written here.
async function loadUnpacking(options) {
  return createUnpackingModule(options || {});
}
