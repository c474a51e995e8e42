// unpacking-cli end to end on small ROMs that the tests make.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QTextStream>
#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <tuple>

#include "tests/cli_run.h"
#include "engine/address.h"
#include "engine/encode.h"
#include "engine/tiles.h"
#include "engine/gb_header.h"
#include "engine/patch.h"
#include "groundtruth/ground_truth.h"
#include "tests/test_support.h"

namespace unpacking {
namespace {

using testing::Bytes;
using testing::Hex;
using testing::TempDir;

class CliTest : public ::testing::Test {
 protected:
  TempDir dir;
  QString Path(const char* name) const { return QString::fromStdString(dir.File(name)); }

  // A ROM with `stream` at 0x10 behind 16 filler bytes.
  QString Rom(const Bytes& stream, const char* name = "rom.gbc") {
    Bytes rom(16 + stream.size(), 0xEE);
    std::copy(stream.begin(), stream.end(), rom.begin() + 16);
    testing::WriteFile(dir.File(name), rom);
    return Path(name);
  }
};

TEST_F(CliTest, ReproducesTheWorkedExamples) {
  const struct {
    const char* mode;
    const char* stream;
    const char* output;
    const char* markTile;
    const char* label;
  } cases[] = {
      {"1", "10 41 42 43 41 44 45 46 47", "41 42 43 42 43 42 44 45 46 47", nullptr, "h000010"},
      {"1", "40 41 00 05", "41 41 41 41 41 41", nullptr, "h000010"},
      {"2", "20 41 42 01 08", "41 42 41 42 41", nullptr, "h000010"},
      {"3", "F0 0F 99 11 22 33 44 55 66 77 88", "99 99 99 99 11 22 33 44 55 66 77 88 99 99 99 99", "0",
       "h000010-h00001A"},
      {"3", "00 00 10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F",
       "10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F", "0", "h000010-h000021"},
      {"3", "FF FF 77", "77 77 77 77 77 77 77 77 77 77 77 77 77 77 77 77", "0", "h000010-h000012"},
  };
  for (const auto& c : cases) {
    QStringList args{"decode", Rom(Hex(c.stream)), "--mode", c.mode, "--address", "0x10",
                     "--output", Path("out.bin")};
    if (c.markTile) args << "--mark-tile" << c.markTile;
    const CliRun run = Cli(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, std::string(c.label) + "\n");
    const std::string out = testing::ReadFile(dir.File("out.bin"));
    const Bytes want = Hex(c.output);
    const std::size_t size = c.markTile ? 16 : (c.mode[0] == '3' ? 16000 : 16384);
    ASSERT_EQ(out.size(), size) << c.stream;
    EXPECT_EQ(Bytes(out.begin(), out.begin() + static_cast<long>(want.size())), want) << c.stream;
  }
}

TEST_F(CliTest, AddressForms) {
  const QString rom = Rom(Bytes(300, 0));
  for (const char* address : {"43", "0x2B", "h00002B", "h2b"}) {
    const CliRun run = Cli({"decode", rom, "--mode", "1", "--address", address});
    EXPECT_EQ(run.status, 0) << address << run.err;
    EXPECT_EQ(run.out, "h00002B\n") << address;
  }
}

TEST_F(CliTest, MarkTileWritesWhatTheWindowSaves) {
  const QString rom = Rom(Bytes(300, 0));
  const CliRun run = Cli({"decode", rom, "--mode", "1", "--address", "0", "--mark-tile", "115",
                       "--output", Path("tiles.gbc")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(testing::ReadFile(dir.File("tiles.gbc")).size(), 1856u);
  // A mark past the decoded bytes exports the zeros beyond them.
  const CliRun far = Cli({"decode", rom, "--mode", "3", "--address", "0", "--sel-tile", "1100",
                       "--output", Path("far.gbc")});
  ASSERT_EQ(far.status, 0) << far.err;
  EXPECT_EQ(testing::ReadFile(dir.File("far.gbc")).size(), 1101u * 16);
}

TEST_F(CliTest, Errors) {
  const QString rom = Rom(Bytes(32, 0));
  testing::WriteFile(dir.File("empty.bin"), Bytes{});
  const struct {
    QStringList args;
    int status;
    const char* err;  // expected at the start of standard error
  } cases[] = {
      {{"decode", Path("missing.gbc"), "--mode", "1", "--address", "0"}, 1, "File not found.\n"},
      {{"decode", Path("no/such/rom.gbc"), "--mode", "1", "--address", "0"}, 1, "Invalid filename.\n"},
      {{"decode", rom, "--mode", "1", "--address", "0", "--output", Path("no/such/out")}, 1,
       "Invalid filename.\n"},
      {{"decode", rom, "--mode", "1", "--address", "0", "--output", "/dev/full"}, 1, "Disk full.\n"},
      {{"decode", rom, "--mode", "1", "--address", "48"}, 2, "Адрес h000030 вне рома"},
      {{"decode", rom, "--mode", "4", "--address", "0"}, 2, "Режим"},
      {{"decode", rom, "--mode", "1", "--address", "zz"}, 2, "Адрес не понят"},
      {{"decode", rom, "--mode", "1"}, 2, "Не задан адрес"},
      {{"decode", rom, "--address", "0", "--mode", "1", "--sel-tile", "-2"}, 2, "Номер тайла"},
      {{"decode", rom, "--address", "0", "--mode", "1", "--bogus"}, 2, "Unknown option"},
      // An option that takes one value, given twice: which one was meant?
      {{"decode", rom, "--mode", "1", "--mode", "2", "--address", "0"}, 2, "Параметр --mode задан больше одного раза."},
      {{"decode", rom, "--mode", "1", "--address", "0", "--output", Path("a"), "--output", Path("b")}, 2,
       "Параметр --output задан больше одного раза."},
      {{"pack", "--mode", "1", Path("empty.bin"), "--output", Path("p.bin")}, 1, "Сжимать нечего: вход пуст.\n"},
      {{"frobnicate"}, 2, "Неизвестная команда"},
      {{}, 2, "Не задана команда"},
  };
  for (const auto& c : cases) {
    const CliRun run = Cli(c.args);
    EXPECT_EQ(run.status, c.status) << c.args.join(' ').toStdString();
    EXPECT_EQ(run.err.rfind(c.err, 0), 0u) << run.err;
    if (c.status == 2) {
      EXPECT_NE(run.err.find("Использование"), std::string::npos);
    }
  }
  for (const char* name : {"a", "b", "p.bin"}) EXPECT_FALSE(testing::FileExists(dir.File(name))) << name;
}

// No command writes over one of its own inputs, named as it is, through a
// link or through a hard link: it refuses and the input stays as it was.
TEST_F(CliTest, OutputOverAnInputIsRefused) {
  const QString rom = Rom(testing::RandomBytes(6000, 43));
  const Bytes tiles(4096, 0);
  testing::WriteFile(dir.File("tiles.bin"), tiles);
  ASSERT_EQ(Cli({"decode", rom, "--mode", "1", "--address", "0x10", "--tiles", "64", "--png", Path("pic.png")}).status,
            0);
  const std::string pictureBytes = testing::ReadFile(dir.File("pic.png"));
  const struct {
    const char* what;
    QString input;  // the input written over
    std::function<QStringList(const QString&)> args;
  } commands[] = {
      {"decode --output", rom,
       [&](const QString& out) { return QStringList{"decode", rom, "--mode", "1", "--address", "0", "--output", out}; }},
      {"decode --png", rom,
       [&](const QString& out) { return QStringList{"decode", rom, "--mode", "1", "--address", "0", "--png", out}; }},
      {"import", Path("pic.png"), [&](const QString& out) { return QStringList{"import", Path("pic.png"), "--output", out}; }},
      {"pack", Path("tiles.bin"),
       [&](const QString& out) { return QStringList{"pack", "--mode", "2", Path("tiles.bin"), "--output", out}; }},
      {"insert --tiles", Path("tiles.bin"),
       [&](const QString& out) {
         return QStringList{"insert", rom, "--mode", "1", "--address", "0x10", "--tiles", Path("tiles.bin"),
                            "--old-tiles", "256", "--output", out};
       }},
  };
  for (const auto& c : commands) {
    const std::string input = c.input.toStdString();
    const std::string before = testing::ReadFile(input);
    std::filesystem::remove(dir.File("link"));
    std::filesystem::remove(dir.File("hard"));
    std::filesystem::create_symlink(input, dir.File("link"));
    std::filesystem::create_hard_link(input, dir.File("hard"));
    for (const QString& output : {c.input, Path("link"), Path("hard")}) {
      const CliRun run = Cli(c.args(output));
      EXPECT_EQ(run.status, 2) << c.what << " " << output.toStdString();
      EXPECT_EQ(run.err.rfind("Выходной файл должен быть другим файлом, не ", 0), 0u) << c.what << run.err;
      EXPECT_EQ(testing::ReadFile(input), before) << c.what;
    }
  }
  EXPECT_EQ(testing::ReadFile(dir.File("pic.png")), pictureBytes);
}

// A picture with no tile in it is no picture to import: a fully transparent
// one, as decode --png draws past the last tile, is refused.
TEST_F(CliTest, ImportOfNoTilesIsRefused) {
  QImage clear(16, 16, QImage::Format_ARGB32);
  clear.fill(Qt::transparent);
  ASSERT_TRUE(clear.save(Path("clear.png")));
  const CliRun run = Cli({"import", Path("clear.png"), "--output", Path("out.bin")});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "В картинке нет ни одного тайла.\n");
  EXPECT_FALSE(testing::FileExists(dir.File("out.bin")));
}

TEST_F(CliTest, HelpNamesEveryOption) {
  const CliRun run = Cli({"decode", "--help"});
  EXPECT_EQ(run.status, 0);
  for (const char* option : {"--mode", "--address", "--sel-tile", "--output", "--png", "--columns", "--scale"})
    EXPECT_NE(run.out.find(option), std::string::npos) << option;
  EXPECT_EQ(Cli({"--help"}).status, 0);
}

TEST_F(CliTest, PngHoldsEveryDecodedTile) {
  const QString rom = Rom(Bytes(4000, 0xFF));
  const struct {
    const char* mode;
    const char* columns;
    const char* scale;
    QSize size;
  } cases[] = {
      {"1", "16", "2", {256, 1024}},  // 1,024 tiles: 64 rows
      {"3", "16", "1", {128, 504}},   // 1,000 tiles: 63 rows, the last half empty
      {"2", "5", "3", {120, 4920}},   // 205 rows
  };
  for (const auto& c : cases) {
    const CliRun run = Cli({"decode", rom, "--mode", c.mode, "--address", "0x10", "--png", Path("t.png"),
                         "--columns", c.columns, "--scale", c.scale});
    ASSERT_EQ(run.status, 0) << run.err;
    const QImage image(Path("t.png"));
    EXPECT_EQ(image.size(), c.size) << c.mode;
  }
  // Mode 3 on FF bytes: every tile white; the cells after tile 1,000 are empty.
  Cli({"decode", rom, "--mode", "3", "--address", "0x10", "--png", Path("m3.png"), "--scale", "1"});
  const QImage m3(Path("m3.png"));
  EXPECT_EQ(m3.pixel(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(qAlpha(m3.pixel(127, 503)), 0);
  EXPECT_EQ(m3.pixel(63, 503), 0xFFFFFFFFu);
}

TEST_F(CliTest, PackThenDecodeGivesTheInputBack) {
  const Bytes tiles = testing::RandomBytes(1600, 21);
  testing::WriteFile(dir.File("tiles.bin"), tiles);
  for (const char* mode : {"1", "2", "3"}) {
    const CliRun pack = Cli({"pack", "--mode", mode, Path("tiles.bin"), "--output", Path("stream.bin")});
    ASSERT_EQ(pack.status, 0) << pack.err;
    const std::string stream = testing::ReadFile(dir.File("stream.bin"));
    EXPECT_EQ(pack.out, "вход 1600 байт, поток " + std::to_string(stream.size()) + " байт\n");
    const QString rom = Rom(Bytes(stream.begin(), stream.end()));
    const CliRun decode = Cli({"decode", rom, "--mode", mode, "--address", "0x10", "--output", Path("back.bin")});
    ASSERT_EQ(decode.status, 0) << decode.err;
    EXPECT_EQ(testing::ReadFile(dir.File("back.bin")).substr(0, tiles.size()), std::string(tiles.begin(), tiles.end()))
        << "mode " << mode;
  }
  testing::WriteFile(dir.File("big.bin"), Bytes(16385, 1));
  const CliRun big = Cli({"pack", "--mode", "1", Path("big.bin"), "--output", Path("x.bin")});
  EXPECT_EQ(big.status, 1);
  EXPECT_NE(big.err.find("16384"), std::string::npos);
  testing::WriteFile(dir.File("odd.bin"), Bytes(17, 1));
  EXPECT_EQ(Cli({"pack", "--mode", "3", Path("odd.bin"), "--output", Path("x.bin")}).status, 1);
  EXPECT_EQ(Cli({"pack", "--mode", "1", Path("missing.bin"), "--output", Path("x.bin")}).err, "File not found.\n");
  EXPECT_EQ(Cli({"pack", "--mode", "1", Path("odd.bin")}).status, 2);
  EXPECT_FALSE(testing::FileExists(dir.File("x.bin")));
}

TEST_F(CliTest, ImportGivesBackWhatDecodeWrote) {
  const QString rom = Rom(testing::RandomBytes(20000, 22));
  for (const auto& [mode, columns, scale] : {std::tuple{"1", "16", "2"}, {"3", "16", "1"}, {"2", "7", "3"}}) {
    ASSERT_EQ(Cli({"decode", rom, "--mode", mode, "--address", "0x10", "--output", Path("bytes.bin"), "--png",
                   Path("tiles.png"), "--columns", columns, "--scale", scale})
                  .status,
              0);
    const CliRun run = Cli({"import", Path("tiles.png"), "--output", Path("back.bin"), "--scale", scale});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(testing::ReadFile(dir.File("back.bin")), testing::ReadFile(dir.File("bytes.bin"))) << mode;
  }
  // --tiles N: a picture of just the first N tiles, which imports to their bytes.
  ASSERT_EQ(Cli({"decode", rom, "--mode", "2", "--address", "0x10", "--tiles", "37", "--png", Path("some.png")})
                .status,
            0);
  ASSERT_EQ(Cli({"import", Path("some.png"), "--output", Path("some.bin")}).status, 0);
  EXPECT_EQ(testing::ReadFile(dir.File("some.bin")), testing::ReadFile(dir.File("bytes.bin")).substr(0, 37 * 16));
  for (const char* bad : {"0", "1025", "x"})
    EXPECT_EQ(Cli({"decode", rom, "--mode", "1", "--address", "0x10", "--tiles", bad, "--png", Path("x.png")}).status, 2);
}

TEST_F(CliTest, ImportErrors) {
  QImage odd(20, 16, QImage::Format_ARGB32);
  odd.fill(Qt::black);
  odd.save(Path("odd.png"));
  QImage bad(16, 16, QImage::Format_ARGB32);  // five colours
  bad.fill(Qt::white);
  for (int k = 0; k < 4; ++k) bad.setPixel(k, 0, qRgb(10 * k, 20, 30));
  bad.save(Path("bad.png"));
  QImage holed(16, 16, QImage::Format_ARGB32);  // a transparent pixel inside a tile
  holed.fill(Qt::white);
  holed.setPixel(6, 4, qRgba(0, 0, 0, 0));
  holed.save(Path("holed.png"));
  testing::WriteFile(dir.File("junk.png"), std::string("not a picture"));
  const struct {
    QString file;
    const char* err;
  } cases[] = {
      {Path("odd.png"), "Картинка не из целых тайлов: 20 × 16"},
      {Path("bad.png"), "В картинке больше четырёх цветов: пиксель (4, 0) — пятый цвет; цвета: #00141E, #0A141E, "
                        "#14141E, #1E141E, #FFFFFF.\n"},
      {Path("holed.png"), "Пиксель (6, 4) прозрачен.\n"},
      {Path("junk.png"), "Файл не прочитан как картинка PNG.\n"},
      {Path("missing.png"), "File not found.\n"},
  };
  for (const auto& c : cases) {
    const CliRun run = Cli({"import", c.file, "--output", Path("out.bin")});
    EXPECT_EQ(run.status, 1) << c.err;
    EXPECT_EQ(run.err.rfind(c.err, 0), 0u) << run.err;
  }
  EXPECT_FALSE(testing::FileExists(dir.File("out.bin")));
}

// A palette PNG of 2 bits a pixel, written byte by byte as editors write
// them (Qt itself writes 8-bit palettes).
std::string TwoBitPalettePng(const std::vector<std::uint8_t>& indices, int width, int height,
                             const std::array<QRgb, 4>& palette) {
  std::string png("\x89PNG\r\n\x1a\n", 8);
  const auto chunk = [&](const char* type, const std::string& data) {
    const auto be32 = [](std::uint32_t v) {
      return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
    };
    const std::string body = std::string(type, 4) + data;
    png += be32(static_cast<std::uint32_t>(data.size())) + body +
           be32(Crc32(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()));
  };
  std::string header;
  for (const std::uint32_t v : {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)})
    header += std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
  header += std::string{2, 3, 0, 0, 0};  // 2 bits, palette, deflate, no filter method, no interlace
  chunk("IHDR", header);
  std::string colours;
  for (QRgb c : palette) colours += std::string{static_cast<char>(qRed(c)), static_cast<char>(qGreen(c)), static_cast<char>(qBlue(c))};
  chunk("PLTE", colours);
  QByteArray raw;
  for (int y = 0; y < height; ++y) {
    raw.append('\0');  // no filter
    for (int x = 0; x < width; x += 4) {
      std::uint8_t b = 0;
      for (int k = 0; k < 4; ++k) b = static_cast<std::uint8_t>(b << 2 | indices[static_cast<std::size_t>(y * width + x + k)]);
      raw.append(static_cast<char>(b));
    }
  }
  const QByteArray zlib = qCompress(raw).mid(4);  // qCompress puts the length first
  chunk("IDAT", zlib.toStdString());
  chunk("IEND", "");
  return png;
}

// Pictures as image editors save them, each of the four values drawn in a
// colour of the editor's choosing: the tiles come back the same.
TEST_F(CliTest, ImportTakesPicturesAsEditorsSaveThem) {
  // Two tiles whose pixels take all four values.
  std::vector<std::uint8_t> values(16 * 8);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<std::uint8_t>((i / 3 + i / 16) % 4);
  const ByteVector expected = PixelsToTiles(values, 2, 1);
  // An indexed picture gives its palette indices, whatever the colours: the
  // editor's palette below is in reverse order, so value v reads as 3 - v.
  std::vector<std::uint8_t> reversedValues(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) reversedValues[i] = static_cast<std::uint8_t>(3 - values[i]);
  const ByteVector byIndex = PixelsToTiles(reversedValues, 2, 1);
  const auto picture = [&](QImage::Format format, const std::array<QRgb, 4>& colours) {
    QImage image(16, 8, QImage::Format_ARGB32);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 16; ++x) image.setPixel(x, y, colours[values[static_cast<std::size_t>(y * 16 + x)]]);
    if (format == QImage::Format_Indexed8) {
      QList<QRgb> table(colours.begin(), colours.end());
      std::reverse(table.begin(), table.end());  // the editor's own order
      return image.convertToFormat(format, table);
    }
    return image.convertToFormat(format);
  };
  const std::array<QRgb, 4> greys = {qRgb(0, 0, 0), qRgb(0x80, 0x80, 0x80), qRgb(0xC0, 0xC0, 0xC0), qRgb(0xFF, 0xFF, 0xFF)};
  const std::array<QRgb, 4> green = {qRgb(0x0F, 0x38, 0x0F), qRgb(0x30, 0x62, 0x30), qRgb(0x8B, 0xAC, 0x0F), qRgb(0x9B, 0xBC, 0x0F)};
  const std::array<QRgb, 4> otherGreys = {qRgb(10, 10, 10), qRgb(60, 60, 60), qRgb(150, 150, 150), qRgb(240, 240, 240)};
  const struct {
    const char* name;
    QImage image;
    QStringList extra;
    const ByteVector& wanted;
  } cases[] = {
      {"indexed 8-bit, by index", picture(QImage::Format_Indexed8, greys), {}, byIndex},
      {"indexed 8-bit, by an explicit palette", picture(QImage::Format_Indexed8, greys),
       {"--palette", "#000000,#808080,#C0C0C0,#FFFFFF"}, expected},
      {"greyscale 8-bit", picture(QImage::Format_Grayscale8, otherGreys), {}, expected},
      {"RGB, green Game Boy palette", picture(QImage::Format_RGB888, green), {}, expected},
      {"16-bit RGBA", picture(QImage::Format_RGBA64, greys), {}, expected},
      {"16-bit grey", picture(QImage::Format_Grayscale16, otherGreys), {}, expected},
      {"explicit palette", picture(QImage::Format_RGB32, green),
       {"--palette", "#0F380F,#306230,#8BAC0F,#9BBC0F"}, expected},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(c.image.save(Path("editor.png"))) << c.name;
    const CliRun run = Cli(QStringList{"import", Path("editor.png"), "--scale", "1", "--output", Path("tiles.bin")} + c.extra);
    ASSERT_EQ(run.status, 0) << c.name << ": " << run.err;
    const std::string tiles = testing::ReadFile(dir.File("tiles.bin"));
    EXPECT_EQ(ByteVector(tiles.begin(), tiles.end()), c.wanted) << c.name;
  }
  // A 2-bit palette PNG, its palette in the editor's own order: its indices.
  std::vector<std::uint8_t> indices(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) indices[i] = static_cast<std::uint8_t>(3 - values[i]);
  testing::WriteFile(dir.File("editor.png"),
                     TwoBitPalettePng(indices, 16, 8, {greys[3], greys[2], greys[1], greys[0]}));
  ASSERT_EQ(QImage(Path("editor.png")).format(), QImage::Format_Indexed8) << "read as a palette picture";
  const CliRun twoBit = Cli({"import", Path("editor.png"), "--scale", "1", "--output", Path("tiles.bin")});
  ASSERT_EQ(twoBit.status, 0) << twoBit.err;
  EXPECT_EQ(testing::ReadFile(dir.File("tiles.bin")), std::string(byIndex.begin(), byIndex.end()));
  // A palette in another order gives other values; a colour outside it is refused.
  const CliRun reversed = Cli({"import", Path("editor.png"), "--scale", "1", "--output", Path("tiles.bin"), "--palette",
                               "#FFFFFF,#C0C0C0,#808080,#000000"});
  ASSERT_EQ(reversed.status, 0) << reversed.err;
  EXPECT_NE(testing::ReadFile(dir.File("tiles.bin")), std::string(expected.begin(), expected.end()));
  const CliRun outside = Cli({"import", Path("editor.png"), "--scale", "1", "--output", Path("tiles.bin"), "--palette",
                              "#FFFFFF,#C0C0C0,#808080,#010101"});
  EXPECT_EQ(outside.status, 1);
  EXPECT_EQ(outside.err.rfind("Цвета #000000 пикселя", 0), 0u) << outside.err;
  EXPECT_EQ(Cli({"import", Path("editor.png"), "--output", Path("tiles.bin"), "--palette", "#FFF"}).status, 2);
}

// Every file the command line writes: a write that fails part way (the disk
// fills up) leaves the earlier file as it was and no other file behind.
TEST_F(CliTest, FailedWritesKeepTheEarlierFile) {
  const QString rom = Rom(testing::RandomBytes(6000, 41));
  testing::WriteFile(dir.File("tiles.bin"), testing::RandomBytes(4096, 42));
  testing::WriteFile(dir.File("zeros.bin"), Bytes(4096, 0));  // fits over any old data
  ASSERT_EQ(Cli({"decode", rom, "--mode", "1", "--address", "0x10", "--tiles", "64", "--png", Path("pic.png")}).status, 0);
  const struct {
    const char* what;
    QStringList args;
  } writers[] = {
      {"decode --output", {"decode", rom, "--mode", "1", "--address", "0x10", "--output", Path("out")}},
      {"decode --png", {"decode", rom, "--mode", "2", "--address", "0x10", "--png", Path("out")}},
      {"pack", {"pack", "--mode", "2", Path("tiles.bin"), "--output", Path("out")}},
      {"import", {"import", Path("pic.png"), "--output", Path("out")}},
      {"insert",
       {"insert", rom, "--mode", "1", "--address", "0x10", "--tiles", Path("zeros.bin"), "--old-tiles", "256",
        "--output", Path("out")}},
  };
  for (const auto& w : writers) {
    testing::WriteFile(dir.File("out"), std::string("earlier"));
    const auto before = dir.Entries();
    CliRun run;
    {
      const testing::FileSizeLimit limit(1000);
      run = Cli(w.args);
    }
    EXPECT_EQ(run.status, 1) << w.what;
    EXPECT_EQ(run.err, "Disk full.\n") << w.what;
    EXPECT_EQ(testing::ReadFile(dir.File("out")), "earlier") << w.what;
    EXPECT_EQ(dir.Entries(), before) << w.what;
  }
}

TEST_F(CliTest, ScanPrintsCandidatesAsTextAndJson) {
  testing::Bytes rom(0x1000, 0x00);
  const ByteVector stream = Encode(truth::SyntheticArt(64, 22), Mode::kLongLZ).stream;
  rom.insert(rom.end(), stream.begin(), stream.end());
  rom.resize(rom.size() + 0x1000, 0x00);
  testing::WriteFile(dir.File("scan.gbc"), rom);
  const QString path = Path("scan.gbc");

  CliRun run = Cli({"scan", path, "--mode", "2", "--top", "1"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.rfind("h001000  режим 2  тайлов", 0), 0u) << run.out;
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1);
  EXPECT_EQ(run.err, "");

  run = Cli({"scan", path, "--mode", "2", "--mode", "3", "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  const QJsonDocument json = QJsonDocument::fromJson(QByteArray::fromStdString(run.out));
  ASSERT_TRUE(json.isArray()) << run.out;
  ASSERT_FALSE(json.array().isEmpty());
  const QJsonObject first = json.array()[0].toObject();
  EXPECT_EQ(first["address"].toString(), "h001000");
  EXPECT_EQ(first["mode"].toInt(), 2);
  EXPECT_EQ(first["length"].toInt(),
            ParseAddress(first["end"].toString().toStdString()).value() - 0x1000 + 1);
  for (const auto& c : json.array()) EXPECT_NE(c.toObject()["mode"].toInt(), 1);

  // A progress bar only when asked for (a terminal watches).
  QString out, err;
  QTextStream outStream(&out), errStream(&err);
  ASSERT_EQ(RunCli({"unpacking-cli", "scan", path, "--top", "1"}, outStream, errStream, true), 0);
  errStream.flush();
  EXPECT_TRUE(err.contains("100 %")) << err.toStdString();

  EXPECT_EQ(Cli({"scan", path, "--mode", "4"}).status, 2);
  EXPECT_EQ(Cli({"scan", path, "--top", "-1"}).status, 2);
  EXPECT_EQ(Cli({"scan", Path("missing.gbc")}).status, 1);
}

// The real program: exit status and standard error.
TEST_F(CliTest, ProcessExitStatus) {
  const std::string command = std::string(UNPACKING_CLI_PATH) + " decode " + dir.File("missing.gbc") +
                              " --mode 1 --address 0 2>" + dir.File("err.txt");
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(testing::ReadFile(dir.File("err.txt")), "File not found.\n");
  const int usage = std::system((std::string(UNPACKING_CLI_PATH) + " 2>/dev/null").c_str());
  EXPECT_EQ(WEXITSTATUS(usage), 2);
}

// insert on a ROM whose old data at 0x10 is 16 tiles stored as literals only
// (plenty of room for anything compressible) and is followed by filler.
class InsertTest : public CliTest {
 protected:
  Bytes oldTiles = testing::RandomBytes(256, 31);
  QString rom;
  Bytes romBytes;

  void SetUp() override {
    Bytes stream;
    for (std::size_t i = 0; i < oldTiles.size(); ++i) {
      if (i % 8 == 0) stream.push_back(0x00);  // eight literals follow
      stream.push_back(oldTiles[i]);
    }
    stream.resize(stream.size() + 64, 0xEE);
    rom = Rom(stream);
    romBytes = Bytes(16, 0xEE);
    romBytes.insert(romBytes.end(), stream.begin(), stream.end());
  }
  QString Tiles(const Bytes& bytes, const char* name = "tiles.bin") {
    testing::WriteFile(dir.File(name), bytes);
    return Path(name);
  }
  // The old picture is the 16 tiles unless `oldTiles` says otherwise.
  CliRun Insert(const QString& mode, const QString& tiles, const QString& output, const char* oldTiles = "16") {
    return Cli({"insert", rom, "--mode", mode, "--address", "h000010", "--tiles", tiles, "--old-tiles", oldTiles,
                "--output", output});
  }
  void ExpectRomUnchanged() {
    const std::string now = testing::ReadFile(rom.toStdString());
    EXPECT_EQ(Bytes(now.begin(), now.end()), romBytes);
  }
};

TEST_F(InsertTest, FitsAndDecodesBack) {
  const Bytes tiles(256, 0x3C);
  // 256 literals and 32 flag bytes of old data; the new stream is one literal
  // and one copy of 255: 4 bytes in mode 1, 5 in mode 2 (each count in its
  // own plural form).
  const std::pair<const char*, const char*> sizes[] = {{"1", "новый поток 4 байта, свободно 284 байта"},
                                                      {"2", "новый поток 5 байт, свободно 283 байта"}};
  for (const auto& [mode, size] : sizes) {
    const CliRun run = Insert(mode, Tiles(tiles), Path("new.gbc"));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, std::string("старые данные 288 байт (h000010-h00012F), ") + size +
                           "\nзаголовка с верной контрольной суммой нет: общая контрольная сумма не менялась\n");
    const std::size_t newSize = Encode(tiles, *ModeFromNumber(mode[0] - '0')).stream.size();
    const std::string file = testing::ReadFile(dir.File("new.gbc"));
    const Bytes written(file.begin(), file.end());
    ASSERT_EQ(written.size(), romBytes.size());
    EXPECT_TRUE(std::equal(romBytes.begin() + 16 + static_cast<long>(newSize), romBytes.end(),
                           written.begin() + 16 + static_cast<long>(newSize)));
    const CliRun back = Cli({"decode", Path("new.gbc"), "--mode", mode, "--address", "h000010",
                             "--sel-tile", "15", "--output", Path("back.bin")});
    ASSERT_EQ(back.status, 0) << back.err;
    const std::string decoded = testing::ReadFile(dir.File("back.bin"));
    EXPECT_EQ(Bytes(decoded.begin(), decoded.end()), tiles) << mode;
    ExpectRomUnchanged();
  }
}

TEST_F(InsertTest, RefusesWhatDoesNotFit) {
  // 32 tiles of noise need 512 literals and 64 flag bytes; the old data of 32
  // tiles is the 288 bytes above and a few of the filler behind them.
  const CliRun run = Insert("1", Tiles(testing::RandomBytes(512, 32)), Path("new.gbc"), "32");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err.rfind("Новый поток (576 байт) не помещается на место старого (", 0), 0u) << run.err;
  EXPECT_FALSE(testing::FileExists(dir.File("new.gbc")));
  ExpectRomUnchanged();
}

// The translator's path on the demo ROM: picture out, picture in, stream back.
// Unedited, every picture comes back as the very same ROM.
TEST_F(CliTest, DemoRomRoundTrip) {
  const QString demo = UNPACKING_DEMO_ROM;
  for (const auto& [mode, address] : {std::pair{"1", "h000000"}, {"2", "h010000"}, {"3", "h020000"}}) {
    ASSERT_EQ(Cli({"decode", demo, "--mode", mode, "--address", address, "--tiles", "256", "--png", Path("p.png")})
                  .status,
              0);
    CliRun run = Cli({"import", Path("p.png"), "--output", Path("t.bin")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "256 тайлов, 4096 байт\n");
    run = Cli({"insert", demo, "--mode", mode, "--address", address, "--tiles", Path("t.bin"), "--old-tiles", "256",
               "--output", Path("new.gbc")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("свободно 0 байт"), std::string::npos) << run.out;
    EXPECT_EQ(testing::ReadFile(dir.File("new.gbc")), testing::ReadFile(demo.toStdString())) << mode;
  }
}

// The old data is that of the old picture, never more tiles than it has:
// without --old-tiles the new picture may not be larger than what the scan
// reads at the address, and a stated old picture may not be smaller than
// the new one. Nothing is written when refused.
TEST_F(CliTest, InsertNeverReachesPastTheOldPicture) {
  const QString demo = UNPACKING_DEMO_ROM;
  testing::WriteFile(dir.File("512.bin"), Bytes(512 * 16, 0));
  testing::WriteFile(dir.File("16.bin"), Bytes(16 * 16, 0));
  const struct {
    QStringList extra;
    const char* tiles;
    int status;
    const char* err;
  } cases[] = {
      {{}, "512.bin", 1, "Тайлов в новой картинке: 512, а сканер находит по адресу h000000 в режиме 1 только "},
      {{"--old-tiles", "256"}, "512.bin", 1, "Тайлов в новой картинке: 512, больше, чем в старой (256)"},
      {{"--old-tiles", "0"}, "16.bin", 2, "Число тайлов старой картинки должно быть 1 или больше."},
      {{"--old-tiles", "1025"}, "16.bin", 1, "В старой картинке не может быть больше 1024 тайлов"},
  };
  for (const auto& c : cases) {
    const CliRun run = Cli(QStringList{"insert", demo, "--mode", "1", "--address", "0", "--tiles",
                                       Path(c.tiles), "--output", Path("new.gbc")} + c.extra);
    EXPECT_EQ(run.status, c.status) << c.err;
    EXPECT_EQ(run.err.rfind(c.err, 0), 0u) << run.err;
    EXPECT_FALSE(testing::FileExists(dir.File("new.gbc")));
  }
  // Sixteen blank tiles in place of the title's first sixteen: the old data
  // is those tiles' stream, so the title's other 240 tiles, whose data
  // follows, would change. That is refused, naming them, unless allowed.
  const QStringList sixteen{"insert", demo, "--mode", "1", "--address", "0", "--tiles", Path("16.bin"), "--output",
                            Path("new.gbc")};
  CliRun run = Cli(sixteen);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "Сканер читает по этому адресу 256 тайлов, и тайлы 16–255 после старой картинки изменились бы: "
                     "их данные идут за её данными.\n");
  EXPECT_FALSE(testing::FileExists(dir.File("new.gbc")));
  run = Cli(sixteen + QStringList{"--allow-tile-changes"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.rfind("старые данные ", 0), 0u) << run.out;
  EXPECT_NE(run.out.find("(h000000-h"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Тайлы 16–255 после картинки, которые сканер читает по этому адресу, изменятся"),
            std::string::npos) << run.out;
}

// Fewer new tiles than the old picture has: the old picture's tiles after
// the new ones are carried into the new stream, so in every mode the whole
// picture decodes as before. (Laid over the old data without them, the new
// stream left tiles 201-255 to be read from the old stream's middle.)
TEST_F(CliTest, InsertKeepsTheOldPicturesTilesAfterTheNewOnes) {
  const struct {
    const char* mode;
    const char* address;
  } pictures[] = {{"1", "h000000"}, {"2", "h010000"}, {"3", "h020000"}};
  for (const auto& p : pictures) {
    const QString before = Path((std::string("before-") + p.mode + ".bin").c_str());
    ASSERT_EQ(Cli({"decode", UNPACKING_DEMO_ROM, "--mode", p.mode, "--address", p.address, "--mark-tile", "255",
                   "--output", before}).status, 0);
    const auto read = [](const QString& path) {
      const std::string bytes = testing::ReadFile(path.toStdString());
      return Bytes(bytes.begin(), bytes.end());
    };
    Bytes tiles = read(before);
    tiles.resize(201 * 16);
    testing::WriteFile(dir.File("201.bin"), tiles);
    const QString rom = Path((std::string("new-") + p.mode + ".gbc").c_str());
    const CliRun run = Cli({"insert", UNPACKING_DEMO_ROM, "--mode", p.mode, "--address", p.address, "--tiles",
                            Path("201.bin"), "--old-tiles", "256", "--output", rom});
    ASSERT_EQ(run.status, 0) << p.mode << ": " << run.err;
    const QString after = Path((std::string("after-") + p.mode + ".bin").c_str());
    ASSERT_EQ(Cli({"decode", rom, "--mode", p.mode, "--address", p.address, "--mark-tile", "255", "--output", after})
                  .status, 0);
    Bytes expected = read(before);
    std::copy(tiles.begin(), tiles.end(), expected.begin());
    EXPECT_EQ(read(after), expected) << "mode " << p.mode;
  }
}

// The demo ROM's three pictures are the scanner's first three candidates,
// at their exact addresses, each with its own 256 tiles and the exact end of
// its data.
TEST_F(CliTest, ScanListsTheDemoPicturesFirstWithTheirOwnSize) {
  const CliRun run = Cli({"scan", UNPACKING_DEMO_ROM, "--top", "3", "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  const QJsonArray found = QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).array();
  ASSERT_EQ(found.size(), 3);
  std::map<QString, std::pair<int, int>> byAddress;  // address -> mode, length
  for (const auto& c : found) {
    const QJsonObject o = c.toObject();
    EXPECT_EQ(o["tiles"].toInt(), 256) << o["address"].toString().toStdString();
    byAddress[o["address"].toString()] = {o["mode"].toInt(), o["length"].toInt()};
  }
  const std::map<QString, std::pair<int, int>> expected = {
      {"h000000", {1, 1152}}, {"h010000", {2, 492}}, {"h020000", {3, 1580}}};
  EXPECT_EQ(byAddress, expected);
}

// extract dumps every picture the scanner stands by: each file is what
// decode --tiles N --png writes for the candidate, index.json has scan's
// fields and the file, and a folder with files in it is only written with
// --force.
TEST_F(CliTest, ExtractWritesEveryPictureAndAnIndex) {
  const QString out = Path("graphics");
  CliRun run = Cli({"extract", UNPACKING_DEMO_ROM, "--output", out});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "3 картинки в " + out.toStdString() + "\n");
  const QJsonArray index =
      QJsonDocument::fromJson(QByteArray::fromStdString(testing::ReadFile(dir.File("graphics/index.json")))).array();
  ASSERT_EQ(index.size(), 3);
  for (const auto& entry : index) {
    const QJsonObject c = entry.toObject();
    for (const char* field : {"address", "mode", "tiles", "end", "length", "confidence", "evidence", "file"})
      EXPECT_TRUE(c.contains(field)) << field;
    const QString tiles = QString::number(c["tiles"].toInt());
    ASSERT_EQ(Cli({"decode", UNPACKING_DEMO_ROM, "--mode", QString::number(c["mode"].toInt()), "--address",
                   c["address"].toString(), "--tiles", tiles, "--png", Path("decoded.png")})
                  .status,
              0);
    EXPECT_EQ(QImage(out + "/" + c["file"].toString()), QImage(Path("decoded.png"))) << c["file"].toString().toStdString();
  }
  EXPECT_TRUE(testing::FileExists(dir.File("graphics/index.html")));

  run = Cli({"extract", UNPACKING_DEMO_ROM, "--output", out});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err.rfind("Папка " + out.toStdString() + " не пуста", 0), 0u) << run.err;
  EXPECT_EQ(Cli({"extract", UNPACKING_DEMO_ROM, "--output", out, "--force"}).status, 0);
  EXPECT_EQ(Cli({"extract", UNPACKING_DEMO_ROM, "--output", Path("missing/graphics")}).status, 1);
}

// The translator's way to share a change: a patch. insert writes it (BPS or
// IPS, by the name), patch applies it back to the very same new ROM, and a
// ROM with a valid header comes out with a valid global checksum.
TEST_F(CliTest, InsertWritesPatchesThatApplyBack) {
  std::string demo = testing::ReadFile(UNPACKING_DEMO_ROM);
  std::uint8_t x = 0;  // a valid header checksum
  for (std::size_t i = 0x134; i <= 0x14C; ++i) x = static_cast<std::uint8_t>(x - static_cast<std::uint8_t>(demo[i]) - 1);
  demo[0x14D] = static_cast<char>(x);
  testing::WriteFile(dir.File("rom.gbc"), demo);
  testing::WriteFile(dir.File("tiles.bin"), Bytes(256 * 16, 0));
  for (const char* patch : {"change.bps", "change.ips"}) {
    const CliRun run = Cli({"insert", Path("rom.gbc"), "--mode", "2", "--address", "h010000", "--tiles", Path("tiles.bin"),
                            "--output", Path("new.gbc"), "--patch", Path(patch)});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("общая контрольная сумма заголовка пересчитана\n"), std::string::npos) << run.out;
    const std::string written = testing::ReadFile(dir.File("new.gbc"));
    ByteVector newRom(written.begin(), written.end());
    EXPECT_TRUE(HasValidHeader(newRom));
    const ByteVector stated = newRom;
    FixGlobalChecksum(newRom);
    EXPECT_EQ(newRom, stated) << "the global checksum is already right";
    ASSERT_EQ(Cli({"patch", Path("rom.gbc"), Path(patch), "--output", Path("patched.gbc")}).status, 0);
    EXPECT_EQ(testing::ReadFile(dir.File("patched.gbc")), written) << patch;
    std::filesystem::remove(dir.File("patched.gbc"));
  }
  // A patch alone, and a patch for another ROM refused with nothing written.
  ASSERT_EQ(Cli({"insert", Path("rom.gbc"), "--mode", "2", "--address", "h010000", "--tiles", Path("tiles.bin"),
                 "--patch", Path("alone.bps")})
                .status,
            0);
  const CliRun other = Cli({"patch", UNPACKING_DEMO_ROM, Path("alone.bps"), "--output", Path("patched.gbc")});
  EXPECT_EQ(other.status, 1);
  EXPECT_EQ(other.err.rfind("Патч сделан для другого рома", 0), 0u) << other.err;
  EXPECT_FALSE(testing::FileExists(dir.File("patched.gbc")));
  EXPECT_EQ(Cli({"insert", Path("rom.gbc"), "--mode", "2", "--address", "h010000", "--tiles", Path("tiles.bin"),
                 "--patch", Path("change.xdelta")})
                .status,
            2);
}

TEST_F(InsertTest, NeverWritesTheRomItself) {
  const QString tiles = Tiles(Bytes(256, 0));
  std::filesystem::create_symlink(rom.toStdString(), dir.File("link.gbc"));
  std::filesystem::create_hard_link(rom.toStdString(), dir.File("hard.gbc"));
  for (const QString& output : {rom, Path("link.gbc"), Path("hard.gbc"), Path("./rom.gbc")}) {
    const CliRun run = Insert("1", tiles, output);
    EXPECT_EQ(run.status, 2) << output.toStdString();
    EXPECT_EQ(run.err.rfind("Новый ром должен быть другим файлом", 0), 0u) << run.err;
  }
  ExpectRomUnchanged();
}

TEST_F(InsertTest, Errors) {
  std::filesystem::create_directory(dir.File("folder"));
  const struct {
    const char* mode;
    QString tiles;
    QString output;
    int status;
    const char* err;
  } cases[] = {
      // A device keeps nothing to read back and check: refused before
      // anything is written.
      {"1", Tiles(Bytes(256, 0)), "/dev/null", 1, "Это не обычный файл"},
      {"1", Tiles(Bytes(256, 0)), Path("folder"), 1, "File access denied."},
      {"1", Tiles(Bytes(256, 0)), Path("missing/new.gbc"), 1, "Invalid filename."},
      {"1", Path("missing.bin"), Path("new.gbc"), 1, "File not found."},
      {"1", Tiles(Bytes(20, 0), "odd.bin"), Path("new.gbc"), 1, "Файл тайлов должен состоять из целых тайлов"},
      {"1", Tiles(Bytes(16400, 0), "big.bin"), Path("new.gbc"), 1, "В режимах 1 и 2 сжимается не больше 16384"},
      {"4", Tiles(Bytes(16, 0)), Path("new.gbc"), 2, "Режим должен быть 1, 2 или 3."},
  };
  for (const auto& c : cases) {
    const CliRun run = Insert(c.mode, c.tiles, c.output);
    EXPECT_EQ(run.status, c.status) << c.err;
    EXPECT_EQ(run.err.rfind(c.err, 0), 0u) << run.err;
  }
  EXPECT_FALSE(testing::FileExists(dir.File("new.gbc")));
  const CliRun outside = Cli({"insert", rom, "--mode", "1", "--address", "0x10000", "--tiles",
                              Tiles(Bytes(16, 0)), "--output", Path("new.gbc")});
  EXPECT_EQ(outside.status, 2);
  ExpectRomUnchanged();
}

using testing::ProcessRun;

ProcessRun RunProcess(const std::vector<std::string>& args, const std::string& outPath, const std::string& errPath,
                      std::uint64_t fileSizeLimit = UINT64_MAX) {
  return testing::RunProcess(UNPACKING_CLI_PATH, args, {outPath, errPath, fileSizeLimit});
}

// Standard output that cannot be written fails the command.
TEST_F(CliTest, FailedStandardOutputFails) {
  const ProcessRun run = RunProcess({"scan", UNPACKING_DEMO_ROM, "--mode", "2", "--top", "0"}, "/dev/full",
                                    dir.File("err.txt"));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "Disk full.\n");
}

// A limit on file sizes is a full disk, not a killed program, and leaves
// the earlier file and nothing else.
TEST_F(CliTest, FileSizeLimitIsAFullDisk) {
  testing::WriteFile(dir.File("out.bin"), std::string("earlier"));
  const ProcessRun run = RunProcess(
      {"decode", UNPACKING_DEMO_ROM, "--mode", "1", "--address", "0", "--output", dir.File("out.bin")},
      "/dev/null", dir.File("../err-limit.txt"), 1000);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "Disk full.\n");
  EXPECT_EQ(testing::ReadFile(dir.File("out.bin")), "earlier");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"out.bin"});
  std::remove(dir.File("../err-limit.txt").c_str());
}

// File names are bytes: one that is not UTF-8 is found as an input and
// written under its very name as an output.
TEST_F(CliTest, NamesThatAreNotUtf8) {
  const std::string rom = dir.File("rom\xff\xfe.gbc");
  const std::string out = dir.File("out\xff\xc3(.bin");
  const std::string demo = testing::ReadFile(UNPACKING_DEMO_ROM);
  testing::WriteFile(rom, demo);
  const ProcessRun run = RunProcess({"decode", rom, "--mode", "1", "--address", "0", "--sel-tile", "0", "--output", out},
                                    "/dev/null", dir.File("err.txt"));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(testing::FileExists(out));
  EXPECT_EQ(testing::ReadFile(out).size(), 16u);
  // Messages show such a name with a replacement character.
  const ProcessRun missing = RunProcess({"insert", rom, "--mode", "1", "--address", "0", "--tiles", out,
                                         "--old-tiles", "1", "--output", rom}, "/dev/null", dir.File("err.txt"));
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("rom\xEF\xBF\xBD\xEF\xBF\xBD.gbc"), std::string::npos) << missing.err;
}

}  // namespace
}  // namespace unpacking
