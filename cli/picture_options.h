// The options that lay out and colour a picture, which decode and extract
// share: --columns, --order, --palette and --palette-at.
#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <optional>

#include "cli/options.h"
#include "core/arrangement.h"
#include "core/tile_import.h"
#include "engine/rom.h"

namespace unpacking::cli {

struct PictureOptions {
  Arrangement arrangement;
  std::optional<ImportPalette> palette;   // typed
  std::optional<std::int32_t> paletteAt;  // or read from the ROM there

  // Adds the options to `parser`; `columnsHelp` says what a row is.
  void AddTo(QCommandLineParser& parser, const QString& columnsHelp);
  // Reads them once the parser has parsed: an exit status on wrong usage.
  std::optional<int> Read(const QCommandLineParser& parser, Context& ctx);
  // The palette to draw with: the typed one, or the ROM's at --palette-at;
  // an exit status when that lies outside the ROM.
  std::optional<int> Resolve(const Rom& rom, Context& ctx, std::optional<ImportPalette>& out) const;

 private:
  QCommandLineOption columns_{"columns"}, order_{"order"}, palette_{"palette"}, paletteAt_{"palette-at"};
};

}  // namespace unpacking::cli
