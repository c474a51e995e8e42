/*
 * Takes a picture from file to tiles. ReadPictureTiles reads the bytes within the limit, and
 * ImportPngBytes checks them, decodes them through QImage and hands the pixels to the core import.
 * Each stage returns at its first failure, so later ones can rely on the earlier checks. Read
 * failures travel in the status, picture failures in the import result.
 */
#include "view/tile_import.h"

#include "core/messages.h"
#include "core/png_check.h"
#include "files/files.h"

namespace unpacking {

PixelPicture PicturePixels(const QImage& source) {
  // One fixed format lets each row be read as QRgba64, with colours not premultiplied by alpha. A
  // null image stays null and gives an empty picture of size 0 x 0.
  const QImage image = source.convertToFormat(QImage::Format_RGBA64);
  PixelPicture picture{image.width(), image.height(), {}};
  picture.pixels.reserve(static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height()));
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgba64*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x)
      picture.pixels.push_back(MakePixel64(row[x].red(), row[x].green(), row[x].blue(), row[x].alpha()));
  }
  return picture;
}

ImportResult ImportTilePicture(const QImage& image, int scale, const std::optional<ImportPalette>& palette,
                               TileOrder order) {
  if (image.isNull()) return {{}, ImportFailure(ImportFailure::Kind::kNotAPicture)};
  return ImportTiles(PicturePixels(image), scale, palette, order);
}

ImportResult ImportPngBytes(const std::uint8_t* bytes, std::size_t size, int scale,
                            const std::optional<ImportPalette>& palette, TileOrder order) {
  // What the file says of itself first: no pixel of a picture too large,
  // animated in the wrong way, or with indices past its palette is taken.
  if (const PngCheck check = CheckPng(bytes, size); !check.ok()) return {{}, check.failure};
  // When a guarded copy comes back, it is decoded in place of the file's bytes, and its marker is
  // what the pixels are searched for below. Without one the original bytes are decoded and that
  // search is skipped.
  const std::optional<GuardedPng> guarded = GuardPalette(bytes, size);
  const std::uint8_t* decoded = guarded ? guarded->bytes.data() : bytes;
  const std::size_t decodedSize = guarded ? guarded->bytes.size() : size;
  QImage image;
  if (!image.loadFromData(decoded, static_cast<int>(decodedSize), "PNG"))
    return {{}, ImportFailure(ImportFailure::Kind::kNotAPicture)};
  const PixelPicture pixels = PicturePixels(image);
  if (guarded)
    if (ImportFailure past = FindPastPalette(pixels, guarded->marker); past.kind != ImportFailure::Kind::kNone)
      return {{}, past};
  // The palette is taken from the original bytes, not from the guarded copy that may have been
  // decoded.
  return ImportFileTiles(pixels, scale, palette, IndexedPngPalette(bytes, size), order);
}

// The status decides first: after a failed read the import was never filled in.
std::string PictureFileTiles::message() const { return status.ok() ? Message(import.failure) : Message(status); }

PictureFileTiles ReadPictureTiles(const std::string& path, int scale, const std::optional<ImportPalette>& palette,
                                  TileOrder order) {
  PictureFileTiles result;
  std::string file;
  if (Status status = ReadWholeFile(path, file, kPictureFileLimit); !status.ok()) {
    // The general size failure is swapped for the picture one, which carries the limit of 64 << 20
    // = 67108864 bytes; other read failures pass unchanged.
    if (status.failure == Failure::kFileTooLarge) status = failed::PictureTooLarge{static_cast<std::int64_t>(kPictureFileLimit)};
    result.status = status;
    return result;
  }
  result.import = ImportPngBytes(reinterpret_cast<const std::uint8_t*>(file.data()), file.size(), scale, palette, order);
  return result;
}

}  // namespace unpacking
