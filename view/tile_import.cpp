#include "view/tile_import.h"

#include "core/messages.h"
#include "engine/files.h"

namespace unpacking {

PixelPicture PicturePixels(const QImage& source) {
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

ImportResult ImportTilePicture(const QImage& image, int scale, const std::optional<ImportPalette>& palette) {
  if (image.isNull()) return {{}, ImportFailure(ImportFailure::Kind::kNotAPicture)};
  return ImportTiles(PicturePixels(image), scale, palette);
}

std::string PictureFileTiles::message() const { return status.ok() ? Message(import.failure) : Message(status); }

PictureFileTiles ReadPictureTiles(const std::string& path, int scale, const std::optional<ImportPalette>& palette) {
  PictureFileTiles result;
  std::string file;
  if (Status status = ReadWholeFile(path, file, kPictureFileLimit); !status.ok()) {
    if (status.failure == Failure::kFileTooLarge) status = {Failure::kPictureTooLarge, kPictureFileLimit};
    result.status = status;
    return result;
  }
  QImage image;
  if (!image.loadFromData(reinterpret_cast<const uchar*>(file.data()), static_cast<int>(file.size()), "PNG")) {
    result.import.failure.kind = ImportFailure::Kind::kNotAPicture;
    return result;
  }
  result.import = ImportTilePicture(image, scale, palette);
  return result;
}

}  // namespace unpacking
