// Pictures in: a QImage's pixels for core/tile_import.h, and the whole flow
// of a picture file (read within the size limit, decoded as PNG, imported)
// that the window and the command line share.
#pragma once

#include <QImage>
#include <QString>
#include <optional>
#include <string>

#include "core/tile_import.h"
#include "engine/status.h"

namespace unpacking {

// Picture files are read whole, up to this size.
inline constexpr std::size_t kPictureFileLimit = 64u << 20;

// The picture's pixels at 16 bits a channel, whatever its format (palette,
// grey, RGB(A), 1 to 16 bits a channel).
PixelPicture PicturePixels(const QImage& image);

// Tiles of a picture in memory; a null image is kNotAPicture.
ImportResult ImportTilePicture(const QImage& image, int scale, const std::optional<ImportPalette>& palette = {},
                               TileOrder order = TileOrder::kRows);

// Tiles of a PNG file's bytes, read as every front end reads them
// (core/png_check.h), then decoded.
ImportResult ImportPngBytes(const std::uint8_t* bytes, std::size_t size, int scale,
                            const std::optional<ImportPalette>& palette = {}, TileOrder order = TileOrder::kRows);

// The tiles of the PNG file at `path` (file name bytes), or why not: a file
// that cannot be read (status), or a picture that is not taken (the import's
// failure).
struct PictureFileTiles {
  Status status;
  ImportResult import;
  bool ok() const { return status.ok() && import.ok(); }
  std::string message() const;  // the failure's message, ending in a full stop
};
PictureFileTiles ReadPictureTiles(const std::string& path, int scale, const std::optional<ImportPalette>& palette = {},
                                  TileOrder order = TileOrder::kRows);

}  // namespace unpacking
