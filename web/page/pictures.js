'use strict';
// A picture put back: the file read as import reads it (its header first,
// then the browser's decoding of bytes the core has guarded), then the
// core's insert, the question, the downloads of the edited ROM and its
// patch against the clean ROM.
class PicturesIn {
  constructor(app) {
    this.app = app;
    this.$ = (id) => document.getElementById(id);
  }

  async decode(bytes) {
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }),
                                           { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    const out = document.createElement('canvas');
    out.width = bitmap.width;
    out.height = bitmap.height;
    const context = out.getContext('2d', { willReadFrequently: true });
    context.drawImage(bitmap, 0, 0);
    return context.getImageData(0, 0, bitmap.width, bitmap.height);
  }

  async insert(file) {
    const { core, module, dialogs } = this.app;
    const bytes = await this.app.readFile(file);
    if (!bytes) return;
    // The file's own header first, as import reads it: nothing too large is
    // handed to the browser to decode.
    const refused = core.checkPicture(bytes);
    if (refused) {
      dialogs.showMessage(refused);
      return;
    }
    // Channels of 16 bits: the browser gives its pixels at 8, which could
    // make two of its shades one.
    if (core.pictureDepth() === 16) {
      dialogs.showMessage(Texts.tr('Картинки с 16 битами на канал страница не читает: браузер даёт их по 8 бит, и близкие оттенки слились бы в один. Сохраните картинку с 8 битами на канал.'));
      return;
    }
    const guarded = core.guardPicture(bytes);
    let pixels;
    try {
      pixels = await this.decode(guarded.bytes);
    } catch {
      dialogs.showMessage(module.notAPicture());
      return;
    }
    const tried = core.insert(new Uint8Array(pixels.data.buffer), pixels.width, pixels.height, guarded.marker);
    if (tried.message) {
      dialogs.showMessage(tried.message);
      return;
    }
    // The question is answered No if another ROM is opened meanwhile.
    if (!(await dialogs.ask(tried.question))) return;
    // The picture goes into the edited ROM; it and the patch against the
    // clean ROM are downloaded.
    const patch = [module.PatchKind.none, module.PatchKind.bps, module.PatchKind.ips][Number(this.$('patch-format').value)];
    const result = core.commitInsert(patch);
    this.app.editsChanged();
    this.app.pass();
    if (result.message) {
      dialogs.showMessage(result.message);
      return;
    }
    Downloads.bytes(result.romName, result.rom);
    if (result.patch) Downloads.bytes(result.patchName, result.patch);
    if (await dialogs.ask(module.openNewRomQuestion(result.romName))) this.app.openBytes(result.romName, result.rom);
  }
}
