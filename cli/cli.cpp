#include "cli/cli.h"

#include <QBuffer>
#include <QDir>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QImage>
#include <sys/stat.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <optional>

#include "engine/address.h"
#include "engine/decode.h"
#include "engine/rom.h"
#include "engine/encode.h"
#include "engine/files.h"
#include "engine/output_batch.h"
#include "engine/gb_header.h"
#include "engine/insert.h"
#include "engine/patch.h"
#include "engine/scan.h"
#include "view/candidates.h"
#include "view/label.h"
#include "view/messages.h"
#include "view/page_template.h"
#include "view/raw_path.h"
#include "view/tile_import.h"
#include "view/tile_renderer.h"

namespace unpacking {
namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
// Pictures as decode --png writes them by default: 16 tiles a row, two
// pixels a tile pixel.
constexpr int kPictureColumns = 16;
constexpr int kPictureScale = 2;
// Patches are read whole, up to this size.
constexpr std::size_t kPatchFileLimit = 64u << 20;

const char* const kUsage =
    "Использование: unpacking-cli decode ROM --mode {1|2|3} --address АДРЕС "
    "[--sel-tile N] [--output ФАЙЛ] [--png ФАЙЛ [--tiles N] [--columns C] [--scale S]]\n"
    "               unpacking-cli pack --mode {1|2|3} ВХОД --output ФАЙЛ\n"
    "               unpacking-cli import КАРТИНКА --output ФАЙЛ [--scale S] [--palette ЦВЕТА]\n"
    "               unpacking-cli insert ROM --mode {1|2|3} --address АДРЕС --tiles ФАЙЛ "
    "[--old-tiles N] {--output НОВЫЙ_РОМ | --patch ПАТЧ.bps|.ips}…\n"
    "               unpacking-cli patch ROM ПАТЧ --output НОВЫЙ_РОМ\n"
    "               unpacking-cli scan ROM [--mode N]… [--top K] [--min-confidence C] [--json]\n"
    "               unpacking-cli extract ROM --output ПАПКА [--mode N]… [--min-confidence C] [--force]";

const char* const kOverview =
    "Распаковка графики из рома Tarvassa без окна.\n"
    "\n"
    "Команды:\n"
    "  decode   один проход распаковки с адреса; печатает метку адреса, как её\n"
    "           показывает окно, и по желанию пишет байты или картинку тайлов\n"
    "  pack     сжимает байты тайлов в поток режима 1, 2 или 3 (кратчайший,\n"
    "           какой допускает формат)\n"
    "  import   превращает картинку PNG тайлов (как её пишет decode --png) обратно\n"
    "           в байты тайлов\n"
    "  insert   сжимает байты тайлов и кладёт поток в копию рома на место старых\n"
    "           сжатых данных, если он там помещается\n"
    "  scan     ищет в роме начала сжатой графики во всех режимах, лучшие первыми\n"
    "  extract  пишет всю найденную графику картинками в папку со страницей для браузера\n"
    "  patch    накладывает на ром патч BPS или IPS\n"
    "\n"
    "Справка по команде: unpacking-cli КОМАНДА --help";

struct Context {
  QTextStream& out;
  QTextStream& err;
  bool showProgress = false;  // a progress bar on `err` for long work

  int Usage(const QString& why) {
    if (!why.isEmpty()) err << why << "\n";
    err << kUsage << "\n";
    return kExitUsage;
  }
  // The command would write over one of its own inputs.
  int SameAsInput(const QString& input) {
    return Usage("Выходной файл должен быть другим файлом, не " + ShownPath(input) + ".");
  }
  int Failed(const Status& status) {
    err << QString::fromStdString(Message(status)) << "\n";
    return kExitFailed;
  }
  // An operation that refused its input: the text and a full stop.
  int Refused(const QString& text) {
    err << text << ".\n";
    return kExitFailed;
  }
  // Reads the input of a compressor of `mode` into `bytes`; an exit status
  // when it cannot be read or is too large for any mode.
  std::optional<int> ReadCompressorInput(const QString& path, Mode mode, ByteVector& bytes) {
    std::string file;
    if (Status status = ReadWholeFile(PathBytes(path), file, kFlagLZInputLimit); !status.ok()) {
      if (status.failure != Failure::kFileTooLarge) return Failed(status);
      return Failed(CheckEncodeInput(static_cast<std::size_t>(status.second), mode));
    }
    bytes.assign(file.begin(), file.end());
    return std::nullopt;
  }
  // Writes a file safely; an error status on failure, nothing on success.
  std::optional<int> Save(const QString& path, const void* data, std::size_t size) {
    if (Status status = SaveFileAtomically(PathBytes(path), data, size); !status.ok()) return Failed(status);
    return std::nullopt;
  }
  // Adds a file to the command's outputs, which take their places together.
  std::optional<int> Add(OutputBatch& batch, const QString& path, const void* data, std::size_t size) {
    if (Status status = batch.Add(PathBytes(path), data, size); !status.ok()) return Failed(status);
    return std::nullopt;
  }
  std::optional<int> Add(OutputBatch& batch, const QString& path, const QByteArray& bytes) {
    return Add(batch, path, bytes.constData(), static_cast<std::size_t>(bytes.size()));
  }
  std::optional<int> Commit(OutputBatch& batch) {
    if (Status status = batch.Commit(); !status.ok()) return Failed(status);
    return std::nullopt;
  }
};

// The mode as typed: 1, 2 or 3.
std::optional<Mode> ParseMode(const QString& text) {
  if (text.size() != 1) return std::nullopt;
  return ModeFromNumber(text[0].unicode() - '0');
}

// A confidence as typed: a number from 0 to 1 (not NaN).
std::optional<double> ParseConfidence(const QString& text) {
  bool ok = false;
  const double value = text.toDouble(&ok);
  if (!ok || !(value >= 0 && value <= 1)) return std::nullopt;
  return value;
}

std::optional<int> ParseInt(const QString& text) {
  bool ok = false;
  const int value = text.toInt(&ok, 10);
  if (!ok) return std::nullopt;
  return value;
}

// Parses the command's own options; on --help prints the help and returns 0.
// An option given twice is a usage error unless it is `repeatable`: the
// second value would silently win.
std::optional<int> ParseCommand(QCommandLineParser& parser, const QStringList& args, Context& ctx,
                                const QStringList& repeatable = {}) {
  const QCommandLineOption help({"h", "help"}, "Показать эту справку.");
  parser.addOption(help);
  if (!parser.parse(args)) return ctx.Usage(parser.errorText());
  if (parser.isSet(help)) {
    ctx.out << parser.helpText();
    return kExitOk;
  }
  const QStringList given = parser.optionNames();
  for (const QString& name : given)
    if (given.count(name) > 1 && !repeatable.contains(name))
      return ctx.Usage("Параметр --" + name + " задан больше одного раза.");
  return std::nullopt;
}

// The patch format a file's extension names.
std::optional<PatchFormat> PatchFormatOf(const QString& path) {
  if (path.endsWith(".bps", Qt::CaseInsensitive)) return PatchFormat::kBps;
  if (path.endsWith(".ips", Qt::CaseInsensitive)) return PatchFormat::kIps;
  return std::nullopt;
}

// True when `output` names the same file as one of `inputs`.
bool WritesOver(const QString& output, const QString& input) { return SameFile(PathBytes(output), PathBytes(input)); }

QByteArray PngBytes(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

int DecodeCommand(const QStringList& args, Context& ctx) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      "Один проход распаковки: читает ром, распаковывает с АДРЕСА в режиме 1, 2 или 3 "
      "и печатает метку адреса, как её показывает окно (h00002B или h00002B-h0000C0 "
      "с выделением).");
  parser.addPositionalArgument("ROM", "Файл рома (не больше 4 МиБ).");
  const QCommandLineOption mode("mode", "Режим распаковки: 1, 2 или 3.", "N");
  const QCommandLineOption address(
      "address", "Адрес начала: десятичный, 0x… или в виде метки (h00002B).", "АДРЕС");
  const QCommandLineOption selTile(
      "sel-tile", "Выделить тайлы 0..N, как пункт меню окна; метка покажет конец их данных.", "N");
  const QCommandLineOption output(
      "output",
      "Записать распакованные байты: весь проход (16384 байт в режимах 1 и 2, 16000 в "
      "режиме 3), а с --sel-tile N — первые (N + 1) × 16 байт, как сохранение в окне.",
      "ФАЙЛ");
  const QCommandLineOption png("png", "Записать тайлы прохода картинкой PNG, с палитрами окна.",
                               "ФАЙЛ");
  const QCommandLineOption pictureTiles(
      "tiles", "Только первые N тайлов прохода в картинке (по умолчанию все).", "N");
  const QCommandLineOption columns("columns", "Тайлов в строке картинки (по умолчанию 16).", "C",
                                   "16");
  const QCommandLineOption scale("scale", "Пикселей картинки на пиксель тайла (по умолчанию 2).",
                                 "S", "2");
  parser.addOptions({mode, address, selTile, output, png, pictureTiles, columns, scale});
  if (auto done = ParseCommand(parser, args, ctx)) return *done;

  const QStringList rest = parser.positionalArguments();
  if (rest.size() != 1) return ctx.Usage("Нужен ровно один файл рома.");
  if (!parser.isSet(mode)) return ctx.Usage("Не задан режим (--mode).");
  if (!parser.isSet(address)) return ctx.Usage("Не задан адрес (--address).");
  const std::optional<Mode> m = ParseMode(parser.value(mode));
  if (!m) return ctx.Usage("Режим должен быть 1, 2 или 3.");
  const std::optional<std::int32_t> start = ParseAddress(parser.value(address).toStdString());
  if (!start) return ctx.Usage("Адрес не понят: " + parser.value(address));
  std::int32_t sel = -1;
  if (parser.isSet(selTile)) {
    const std::optional<int> n = ParseInt(parser.value(selTile));
    if (!n || *n < -1 || *n >= kOutAreaSize / 16)
      return ctx.Usage(QString("Номер тайла должен быть от -1 до %1.").arg(kOutAreaSize / 16 - 1));
    sel = *n;
  }
  const std::optional<int> cols = ParseInt(parser.value(columns));
  if (!cols || *cols < 1 || *cols > 1024) return ctx.Usage("Число столбцов должно быть от 1 до 1024.");
  const std::optional<int> zoom = ParseInt(parser.value(scale));
  if (!zoom || *zoom < 1 || *zoom > 16) return ctx.Usage("Масштаб должен быть от 1 до 16.");

  const std::int32_t produced = PassBytes(*m);
  int count = PassTiles(*m);
  if (parser.isSet(pictureTiles)) {
    const std::optional<int> n = ParseInt(parser.value(pictureTiles));
    if (!n || *n < 1 || *n > count) return ctx.Usage(QString("Число тайлов должно быть от 1 до %1.").arg(count));
    count = *n;
  }

  for (const QCommandLineOption* written : {&output, &png})
    if (parser.isSet(*written) && WritesOver(parser.value(*written), rest[0])) return ctx.SameAsInput(rest[0]);
  if (parser.isSet(output) && parser.isSet(png) && WritesOver(parser.value(output), parser.value(png)))
    return ctx.Usage("Байты (--output) и картинка (--png) должны быть разными файлами.");

  auto rom = std::make_unique<Rom>();
  if (Status status = LoadRom(PathBytes(rest[0]), *rom); !status.ok()) return ctx.Failed(status);
  const std::int32_t last = std::max(rom->size - 1, 0);
  if (*start > last)
    return ctx.Usage(QString("Адрес %1 вне рома (последний адрес %2).")
                         .arg(QString::fromStdString(AddressText(*start)),
                              QString::fromStdString(AddressText(last))));
  const PassResult pass = Decode(rom->workspace, *m, *start, sel);
  ctx.out << QString::fromStdString(LabelText(*start, sel, pass.markEnd)) << "\n";

  const std::uint8_t* out = rom->workspace.OutArea();
  OutputBatch batch;
  if (parser.isSet(output)) {
    const std::size_t size = sel >= 0 ? static_cast<std::size_t>(sel + 1) * kTileBytes : produced;
    if (auto failed = ctx.Add(batch, parser.value(output), out, size)) return *failed;
  }
  if (parser.isSet(png)) {
    TileGrid grid{*cols, (count + *cols - 1) / *cols, 0, sel, count};
    const QImage image = RenderTilePicture(out, kOutAreaSize, grid, *zoom);
    if (auto failed = ctx.Add(batch, parser.value(png), PngBytes(image))) return *failed;
  }
  if (auto failed = ctx.Commit(batch)) return *failed;
  return kExitOk;
}

int PackCommand(const QStringList& args, Context& ctx) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      "Сжимает ВХОД в поток режима 1, 2 или 3, который распаковывается обратно в ВХОД "
      "с первого байта потока. Печатает размеры входа и потока.");
  parser.addPositionalArgument("ВХОД", "Байты тайлов: до 16384 байт в режимах 1 и 2, "
                                       "число байт, кратное 16 и не больше 16000, в режиме 3.");
  const QCommandLineOption mode("mode", "Режим: 1, 2 или 3.", "N");
  const QCommandLineOption output("output", "Файл для сжатого потока.", "ФАЙЛ");
  parser.addOptions({mode, output});
  if (auto done = ParseCommand(parser, args, ctx)) return *done;
  const QStringList rest = parser.positionalArguments();
  if (rest.size() != 1) return ctx.Usage("Нужен ровно один входной файл.");
  const std::optional<Mode> m = ParseMode(parser.value(mode));
  if (!m) return ctx.Usage("Режим должен быть 1, 2 или 3.");
  if (!parser.isSet(output)) return ctx.Usage("Не задан выходной файл (--output).");
  if (WritesOver(parser.value(output), rest[0])) return ctx.SameAsInput(rest[0]);

  ByteVector input;
  if (auto failed = ctx.ReadCompressorInput(rest[0], *m, input)) return *failed;
  const EncodeResult encoded = Encode(input, *m);
  if (!encoded.ok()) return ctx.Failed(encoded.status);
  if (auto failed = ctx.Save(parser.value(output), encoded.stream.data(), encoded.stream.size())) return *failed;
  ctx.out << QString("вход %1 байт, поток %2 байт\n").arg(input.size()).arg(encoded.stream.size());
  return kExitOk;
}

int ImportCommand(const QStringList& args, Context& ctx) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      "Превращает картинку тайлов в байты тайлов по порядку чтения: целые тайлы, любое "
      "число столбцов, S × S пикселей на пиксель тайла, не больше четырёх цветов. Картинка — PNG "
      "с палитрой, серая или RGB(A), 1–16 бит на канал. Четыре оттенка обычной палитры значат своё "
      "(чёрный 0, серый 1, светло-серый 2, белый 3); другие цвета идут по яркости, тёмные первыми, "
      "или по --palette. Прозрачны могут быть только целые клетки после последнего тайла.");
  parser.addPositionalArgument("КАРТИНКА", "Файл PNG, например записанный decode --png.");
  const QCommandLineOption output("output", "Файл для байтов тайлов.", "ФАЙЛ");
  const QCommandLineOption scale("scale", "Пикселей картинки на пиксель тайла (по умолчанию 2).", "S", "2");
  const QCommandLineOption palette(
      "palette", "Цвета значений 0, 1, 2 и 3 по порядку: #RRGGBB,#RRGGBB,#RRGGBB,#RRGGBB. Без него наши четыре "
                 "серых значат то, что значат, а любые другие не больше четырёх цветов идут по яркости, тёмные "
                 "первыми.",
      "ЦВЕТА");
  parser.addOptions({output, scale, palette});
  if (auto done = ParseCommand(parser, args, ctx)) return *done;
  const QStringList rest = parser.positionalArguments();
  if (rest.size() != 1) return ctx.Usage("Нужна ровно одна картинка.");
  if (!parser.isSet(output)) return ctx.Usage("Не задан выходной файл (--output).");
  const std::optional<int> zoom = ParseInt(parser.value(scale));
  if (!zoom || *zoom < 1 || *zoom > 16) return ctx.Usage("Масштаб должен быть от 1 до 16.");
  std::optional<ImportPalette> colours;
  if (parser.isSet(palette)) {
    colours = ParsePalette(parser.value(palette).toStdString());
    if (!colours) return ctx.Usage("Палитра — это четыре цвета #RRGGBB через запятую.");
  }
  if (WritesOver(parser.value(output), rest[0])) return ctx.SameAsInput(rest[0]);

  std::string file;
  constexpr std::size_t kPictureLimit = 64u << 20;
  if (Status status = ReadWholeFile(PathBytes(rest[0]), file, kPictureLimit); !status.ok()) {
    if (status.failure == Failure::kFileTooLarge) status = {Failure::kPictureTooLarge, kPictureLimit};
    return ctx.Failed(status);
  }
  QImage image;
  if (!image.loadFromData(reinterpret_cast<const uchar*>(file.data()), static_cast<int>(file.size()), "PNG"))
    return ctx.Refused("Файл не прочитан как картинка PNG");
  const ImportResult imported = ImportTilePicture(image, *zoom, colours);
  if (!imported.ok()) return ctx.Refused(QString::fromStdString(imported.error));
  if (imported.bytes.empty()) return ctx.Refused("В картинке нет ни одного тайла");
  if (auto failed = ctx.Save(parser.value(output), imported.bytes.data(), imported.bytes.size())) return *failed;
  ctx.out << QString("%1 тайлов, %2 байт\n").arg(imported.bytes.size() / 16).arg(imported.bytes.size());
  return kExitOk;
}

int InsertCommand(const QStringList& args, Context& ctx) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      "Сжимает байты тайлов из ФАЙЛА и пишет копию рома, где новый поток стоит по АДРЕСУ "
      "на месте старых сжатых данных. Старые данные — это данные старой картинки: они "
      "кончаются последним байтом потока, который проход прочёл, когда записал последний "
      "байт её тайлов. Тайлов в старой картинке столько, сколько задаёт --old-tiles, а без "
      "него — столько же, сколько в новой; тогда новых тайлов не может быть больше, чем "
      "сканер находит по адресу. Если новый поток длиннее старых данных, ничего не пишется. "
      "Сам ром не меняется; новый ром после записи распаковывается и сверяется с тайлами. "
      "Печатает старый и новый размер, где кончаются старые данные и сколько байт осталось "
      "свободно.");
  parser.addPositionalArgument("ROM", "Файл рома (не больше 4 МиБ); он не меняется.");
  const QCommandLineOption mode("mode", "Режим: 1, 2 или 3.", "N");
  const QCommandLineOption address(
      "address", "Адрес старых сжатых данных: десятичный, 0x… или h00002B.", "АДРЕС");
  const QCommandLineOption tiles("tiles", "Байты тайлов, целыми тайлами по 16 байт.", "ФАЙЛ");
  const QCommandLineOption oldTiles(
      "old-tiles", "Сколько тайлов в старой картинке (не меньше, чем в новой).", "N");
  const QCommandLineOption output("output", "Файл нового рома; не тот же, что ROM.", "НОВЫЙ_РОМ");
  const QCommandLineOption patch(
      "patch", "Записать патч от рома к новому рому: BPS для файла .bps, IPS для .ips (вместо нового рома или "
               "рядом с ним, если задан и --output).",
      "ПАТЧ");
  parser.addOptions({mode, address, tiles, oldTiles, output, patch});
  if (auto done = ParseCommand(parser, args, ctx)) return *done;
  const QStringList rest = parser.positionalArguments();
  if (rest.size() != 1) return ctx.Usage("Нужен ровно один файл рома.");
  const std::optional<Mode> parsedMode = ParseMode(parser.value(mode));
  if (!parsedMode) return ctx.Usage("Режим должен быть 1, 2 или 3.");
  if (!parser.isSet(address)) return ctx.Usage("Не задан адрес (--address).");
  if (!parser.isSet(tiles)) return ctx.Usage("Не задан файл тайлов (--tiles).");
  if (!parser.isSet(output) && !parser.isSet(patch))
    return ctx.Usage("Не задан ни файл нового рома (--output), ни патч (--patch).");
  const std::optional<std::int32_t> start = ParseAddress(parser.value(address).toStdString());
  if (!start) return ctx.Usage("Адрес не понят: " + parser.value(address));
  std::optional<PatchFormat> patchFormat;
  if (parser.isSet(patch)) {
    patchFormat = PatchFormatOf(parser.value(patch));
    if (!patchFormat) return ctx.Usage("Формат патча задаёт расширение файла: .bps или .ips.");
  }
  std::int32_t statedOldTiles = 0;
  if (parser.isSet(oldTiles)) {
    const std::optional<int> n = ParseInt(parser.value(oldTiles));
    if (!n || *n < 1) return ctx.Usage("Число тайлов старой картинки должно быть 1 или больше.");
    statedOldTiles = *n;
  }
  for (const QCommandLineOption* written : {&output, &patch}) {
    if (!parser.isSet(*written)) continue;
    if (WritesOver(parser.value(*written), rest[0]))
      return ctx.Usage("Новый ром должен быть другим файлом, не " + ShownPath(rest[0]) + ".");
    if (WritesOver(parser.value(*written), parser.value(tiles))) return ctx.SameAsInput(parser.value(tiles));
  }
  if (parser.isSet(output) && parser.isSet(patch) && WritesOver(parser.value(output), parser.value(patch)))
    return ctx.Usage("Новый ром и патч должны быть разными файлами.");
  const Mode m = *parsedMode;

  // The new ROM must be a file that can be read back: a device or pipe
  // would take it unchecked.
  if (parser.isSet(output)) {
    struct stat st {};
    if (stat(PathBytes(parser.value(output)).c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
      return ctx.Failed({Failure::kNotRegularFile});
  }

  auto rom = std::make_unique<Rom>();
  if (Status status = LoadRom(PathBytes(rest[0]), *rom); !status.ok()) return ctx.Failed(status);
  if (*start >= rom->size)
    return ctx.Usage(QString("Адрес %1 вне рома (размер рома %2 байт).")
                         .arg(QString::fromStdString(AddressText(*start)))
                         .arg(rom->size));
  ByteVector tileVector;
  if (auto failed = ctx.ReadCompressorInput(parser.value(tiles), m, tileVector)) return *failed;
  const auto newTiles = static_cast<std::int32_t>(tileVector.size() / 16);
  if (statedOldTiles == 0 && tileVector.size() % 16 == 0) {
    // Without a stated size, the old picture is as large as the new one; the
    // scanner's reading of the address says whether it can be that large.
    const ScanCandidate found = ProbeStart(rom->bytes(), rom->size, m, *start);
    if (newTiles > found.tiles)
      return ctx.Refused(QString("Тайлов в новой картинке: %1, а сканер находит по адресу %2 в режиме %3 "
                                 "только %4; размер старой картинки задаёт --old-tiles N")
                             .arg(newTiles)
                             .arg(QString::fromStdString(AddressText(*start)))
                             .arg(ModeNumber(m))
                             .arg(found.tiles));
  }
  InsertPlan plan = PlanInsert(*rom, m, *start, tileVector, statedOldTiles);
  if (!plan.ok()) return ctx.Failed(plan.status);
  const bool checksummed = FixGlobalChecksum(plan.rom, *start, *start + plan.newSize - 1);
  const ByteVector original(rom->bytes(), rom->bytes() + rom->size);
  ByteVector patchBytes;
  if (patchFormat) {
    PatchResult made = MakePatch(*patchFormat, original, plan.rom);
    if (!made.ok()) return ctx.Failed(made.status);
    // The patch applied to the ROM gives the new ROM, byte for byte.
    const ApplyResult back = ApplyPatch(original, made.patch);
    if (!back.ok() || back.target != plan.rom) return ctx.Refused("Патч не даёт обратно новый ром");
    patchBytes = std::move(made.patch);
  }
  // The new ROM decoded from scratch, on a workspace of its own.
  auto check = std::make_unique<Rom>();
  std::copy(plan.rom.begin(), plan.rom.end(), check->workspace.RomArea());
  check->size = static_cast<std::int32_t>(plan.rom.size());
  if (!DecodesTo(check->workspace, m, *start, tileVector))
    return ctx.Refused("Новый ром не распаковывается обратно в те же тайлы");
  // The new ROM and the patch take their places together, or neither does.
  OutputBatch batch;
  if (parser.isSet(output))
    if (auto failed = ctx.Add(batch, parser.value(output), plan.rom.data(), plan.rom.size())) return *failed;
  if (patchFormat)
    if (auto failed = ctx.Add(batch, parser.value(patch), patchBytes.data(), patchBytes.size())) return *failed;
  if (auto failed = ctx.Commit(batch)) return *failed;
  ctx.out << QString("старые данные %1 байт (%2-%3), новый поток %4 байт, свободно %5 байт\n")
                 .arg(plan.oldSize)
                 .arg(QString::fromStdString(AddressText(*start)), QString::fromStdString(AddressText(plan.oldEnd)))
                 .arg(plan.newSize)
                 .arg(plan.freeBytes());
  ctx.out << (checksummed ? "общая контрольная сумма заголовка пересчитана\n"
                          : "заголовка с верной контрольной суммой нет: общая контрольная сумма не менялась\n");
  if (patchFormat)
    ctx.out << QString("патч %1: %2 байт\n").arg(*patchFormat == PatchFormat::kBps ? "BPS" : "IPS").arg(patchBytes.size());
  return kExitOk;
}

QString JsonCandidate(const ScanCandidate& c) {
  return QString("{\"address\": \"%1\", \"mode\": %2, \"tiles\": %3, \"end\": \"%4\", \"length\": %5, "
                 "\"confidence\": %6, \"evidence\": %7}")
      .arg(QString::fromStdString(AddressText(c.start)))
      .arg(ModeNumber(c.mode))
      .arg(c.tiles)
      .arg(QString::fromStdString(AddressText(c.end)))
      .arg(c.length())
      .arg(c.confidence, 0, 'f', 3)
      .arg(c.evidence, 0, 'f', 1);
}

// Scans `rom`, with a progress bar on standard error while a terminal shows
// it.
std::vector<ScanCandidate> ScanWithProgress(const Rom& rom, ScanOptions options, Context& ctx) {
  int shown = -1;
  if (ctx.showProgress) {
    options.progress = [&](double done) {
      const int percent = static_cast<int>(done * 100);
      if (percent == shown) return;
      shown = percent;
      const int filled = percent * 30 / 100;
      ctx.err << "\r[" << QString(filled, '#') << QString(30 - filled, '.') << "] " << percent << " %";
      ctx.err.flush();
    };
  }
  std::vector<ScanCandidate> found = Scan(rom.bytes(), rom.size, options);
  if (shown >= 0) {
    ctx.err << "\r" << QString(40, ' ') << "\r";
    ctx.err.flush();
  }
  return found;
}

// The modes of repeated --mode options; nothing when one is not 1, 2 or 3.
std::optional<std::vector<Mode>> ParseModes(const QStringList& texts) {
  std::vector<Mode> modes;
  for (const QString& text : texts) {
    const std::optional<Mode> m = ParseMode(text);
    if (!m) return std::nullopt;
    modes.push_back(*m);
  }
  return modes;
}

// The page of extract: every picture with its address, mode, tiles, bytes
// and confidence, sortable by address and by confidence, from the folder
// alone (no network). Once the pictures have loaded, the body's
// data-broken attribute counts those that did not.
QString ExtractPage(const std::vector<ScanCandidate>& found, const QString& romName) {
  const QString card = ResourceText(":/pages/extract_card.html");
  QString cards;
  for (const ScanCandidate& c : found) {
    cards += FillTemplate(card, {{"start", QString::number(c.start)},
                                 {"confidence", QString::number(c.confidence, 'f', 3)},
                                 {"file", HtmlText(CandidateFileName(c))},
                                 {"address", QString::fromStdString(AddressText(c.start))},
                                 {"mode", QString::number(ModeNumber(c.mode))},
                                 {"tiles", QString::number(c.tiles)},
                                 {"bytes", QString::number(c.length())},
                                 {"shown-confidence", QString::number(c.confidence, 'f', 2)}});
  }
  return FillTemplate(ResourceText(":/pages/extract_page.html"),
                      {{"rom", HtmlText(romName)}, {"count", QString::number(found.size())}, {"cards", cards}});
}

int ExtractCommand(const QStringList& args, Context& ctx) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      "Ищет в роме сжатую графику, как scan, и пишет в ПАПКУ по картинке PNG на кандидата "
      "(hАДРЕС-mРЕЖИМ-ТАЙЛЫ.png, как decode --tiles ТАЙЛЫ --png), index.json со всеми полями "
      "scan --json и именем файла, и index.html — страницу, что показывает все картинки и "
      "сортирует их по адресу и по уверенности без сети. Пока терминал смотрит, на stderr идёт "
      "полоса хода.");
  parser.addPositionalArgument("ROM", "Файл рома (не больше 4 МиБ).");
  const QCommandLineOption output("output", "Папка для картинок; её не должно быть или она пуста.", "ПАПКА");
  const QCommandLineOption mode("mode", "Искать в режиме N (1, 2 или 3); можно повторить. По умолчанию все три.",
                                "N");
  const QCommandLineOption minConfidence(
      "min-confidence", "Только кандидаты с уверенностью не ниже C (от 0 до 1; по умолчанию 0.5 — те, за кого "
                        "сканер ручается).",
      "C", QString::number(kConfidentAbove));
  const QCommandLineOption force("force", "Писать и в непустую папку (файлы с теми же именами заменяются).");
  parser.addOptions({output, mode, minConfidence, force});
  if (auto done = ParseCommand(parser, args, ctx, {"mode"})) return *done;
  const QStringList rest = parser.positionalArguments();
  if (rest.size() != 1) return ctx.Usage("Нужен ровно один файл рома.");
  if (!parser.isSet(output)) return ctx.Usage("Не задана папка (--output).");
  ScanOptions options;
  options.top = 0;
  if (parser.isSet(mode)) {
    const std::optional<std::vector<Mode>> modes = ParseModes(parser.values(mode));
    if (!modes) return ctx.Usage("Режим должен быть 1, 2 или 3.");
    options.modes = *modes;
  }
  const std::optional<double> confidence = ParseConfidence(parser.value(minConfidence));
  if (!confidence) return ctx.Usage("Уверенность должна быть числом от 0 до 1.");
  options.minConfidence = *confidence;

  const QString folder = parser.value(output);
  FolderState state{};
  if (Status status = InspectFolder(PathBytes(folder), state); !status.ok()) return ctx.Failed(status);
  if (state == FolderState::kNotEmpty && !parser.isSet(force))
    return ctx.Refused("Папка " + ShownPath(folder) + " не пуста; писать в неё разрешает --force");

  auto rom = std::make_unique<Rom>();
  if (Status status = LoadRom(PathBytes(rest[0]), *rom); !status.ok()) return ctx.Failed(status);
  const std::vector<ScanCandidate> found = ScanWithProgress(*rom, options, ctx);
  // The ROM may lie in the folder under a name that extract writes.
  QStringList names{"index.json", "index.html"};
  for (const ScanCandidate& c : found) names << CandidateFileName(c);
  for (const QString& name : names)
    if (WritesOver(folder + "/" + name, rest[0])) return ctx.SameAsInput(rest[0]);

  // Every file of the folder takes its place at the end, or none does (nor
  // the folder, when extract made it).
  OutputBatch batch;
  if (Status status = batch.MakeFolder(PathBytes(folder)); !status.ok()) return ctx.Failed(status);
  QString json = "[";
  for (std::size_t i = 0; i < found.size(); ++i) {
    const ScanCandidate& c = found[i];
    Decode(rom->workspace, c.mode, c.start);
    const TileGrid grid{kPictureColumns, (c.tiles + kPictureColumns - 1) / kPictureColumns, 0, -1, c.tiles};
    const QImage image = RenderTilePicture(rom->workspace.OutArea(), kOutAreaSize, grid, kPictureScale);
    if (auto failed = ctx.Add(batch, folder + "/" + CandidateFileName(c), PngBytes(image))) return *failed;
    QString entry = JsonCandidate(c);
    entry.chop(1);
    json += (i ? ",\n " : "\n ") + entry + QString(", \"file\": \"%1\"}").arg(CandidateFileName(c));
  }
  json += found.empty() ? "]\n" : "\n]\n";
  if (auto failed = ctx.Add(batch, folder + "/index.json", json.toUtf8())) return *failed;
  const QString page = ExtractPage(found, ShownPath(QFileInfo(rest[0]).fileName()));
  if (auto failed = ctx.Add(batch, folder + "/index.html", page.toUtf8())) return *failed;
  if (auto failed = ctx.Commit(batch)) return *failed;
  ctx.out << QString("%1 картинок в %2\n").arg(found.size()).arg(ShownPath(folder));
  return kExitOk;
}

int PatchCommand(const QStringList& args, Context& ctx) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      "Накладывает патч BPS или IPS (формат узнаётся по заголовку) на ром и пишет новый ром. Патч BPS "
      "проверяется целиком: его контрольная сумма, то, что он сделан для этого рома, и контрольная сумма "
      "результата; при любой ошибке ничего не пишется.");
  parser.addPositionalArgument("ROM", "Исходный ром (не больше 4 МиБ); он не меняется.");
  parser.addPositionalArgument("ПАТЧ", "Файл патча .bps или .ips.");
  const QCommandLineOption output("output", "Файл нового рома.", "НОВЫЙ_РОМ");
  parser.addOptions({output});
  if (auto done = ParseCommand(parser, args, ctx)) return *done;
  const QStringList rest = parser.positionalArguments();
  if (rest.size() != 2) return ctx.Usage("Нужны ром и патч.");
  if (!parser.isSet(output)) return ctx.Usage("Не задан файл нового рома (--output).");
  for (const QString& input : rest)
    if (WritesOver(parser.value(output), input)) return ctx.SameAsInput(input);
  auto rom = std::make_unique<Rom>();
  if (Status status = LoadRom(PathBytes(rest[0]), *rom); !status.ok()) return ctx.Failed(status);
  std::string patch;
  if (Status status = ReadWholeFile(PathBytes(rest[1]), patch, kPatchFileLimit); !status.ok()) return ctx.Failed(status);
  const ApplyResult applied =
      ApplyPatch(ByteVector(rom->bytes(), rom->bytes() + rom->size), ByteVector(patch.begin(), patch.end()));
  if (!applied.ok()) return ctx.Failed(applied.status);
  if (auto failed = ctx.Save(parser.value(output), applied.target.data(), applied.target.size())) return *failed;
  ctx.out << QString("новый ром %1 байт\n").arg(applied.target.size());
  return kExitOk;
}

int ScanCommand(const QStringList& args, Context& ctx) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      "Ищет в роме начала сжатой графики: пробует каждый адрес в каждом заданном режиме и "
      "печатает кандидатов, лучших первыми, по строке на каждого: адрес (как на метке), режим, "
      "тайлы графики, длину их сжатых данных (до последнего нужного байта, как считает insert) "
      "и уверенность: долю настоящей графики среди кандидатов с такой же уверенностью "
      "(от 0 до 1; от 0,5 и выше сканер за кандидата ручается). Пока терминал смотрит, на stderr "
      "идёт полоса хода.");
  parser.addPositionalArgument("ROM", "Файл рома (не больше 4 МиБ).");
  const QCommandLineOption mode("mode", "Искать в режиме N (1, 2 или 3); можно повторить. По умолчанию все три.",
                                "N");
  const QCommandLineOption top("top", "Сколько лучших кандидатов печатать (по умолчанию 100; 0 — всех).", "K",
                               "100");
  const QCommandLineOption minConfidence(
      "min-confidence", "Только кандидаты с уверенностью не ниже C (от 0 до 1; по умолчанию 0).", "C", "0");
  const QCommandLineOption json("json", "Печатать то же в виде JSON.");
  parser.addOptions({mode, top, minConfidence, json});
  if (auto done = ParseCommand(parser, args, ctx, {"mode"})) return *done;
  const QStringList rest = parser.positionalArguments();
  if (rest.size() != 1) return ctx.Usage("Нужен ровно один файл рома.");
  ScanOptions options;
  if (parser.isSet(mode)) {
    const std::optional<std::vector<Mode>> modes = ParseModes(parser.values(mode));
    if (!modes) return ctx.Usage("Режим должен быть 1, 2 или 3.");
    options.modes = *modes;
  }
  const std::optional<int> k = ParseInt(parser.value(top));
  if (!k || *k < 0) return ctx.Usage("Число кандидатов должно быть 0 или больше.");
  options.top = static_cast<std::size_t>(*k);
  const std::optional<double> confidence = ParseConfidence(parser.value(minConfidence));
  if (!confidence) return ctx.Usage("Уверенность должна быть числом от 0 до 1.");
  options.minConfidence = *confidence;

  auto rom = std::make_unique<Rom>();
  if (Status status = LoadRom(PathBytes(rest[0]), *rom); !status.ok()) return ctx.Failed(status);
  const std::vector<ScanCandidate> found = ScanWithProgress(*rom, options, ctx);
  if (parser.isSet(json)) {
    ctx.out << "[";
    for (std::size_t i = 0; i < found.size(); ++i)
      ctx.out << (i ? ",\n " : "\n ") << JsonCandidate(found[i]);
    ctx.out << (found.empty() ? "]\n" : "\n]\n");
    return kExitOk;
  }
  for (const ScanCandidate& c : found)
    ctx.out << QString("%1  режим %2  тайлов %3  длина %4  уверенность %5\n")
                   .arg(QString::fromStdString(AddressText(c.start)))
                   .arg(ModeNumber(c.mode))
                   .arg(c.tiles, 4)
                   .arg(c.length(), 5)
                   .arg(c.confidence, 5, 'f', 3);
  return kExitOk;
}

}  // namespace

int RunCli(const QStringList& args, QTextStream& out, QTextStream& err, bool progress) {
  Context ctx{out, err, progress};
  const QString program = args.isEmpty() ? QString("unpacking-cli") : args[0];
  if (args.size() < 2) return ctx.Usage("Не задана команда.");
  const QString command = args[1];
  if (command == "-h" || command == "--help" || command == "help") {
    out << kUsage << "\n\n" << kOverview << "\n";
    return kExitOk;
  }
  const QStringList rest = QStringList{program + " " + command} + args.mid(2);
  using Handler = std::function<int(const QStringList&, Context&)>;
  const std::pair<const char*, Handler> commands[] = {
      {"decode", DecodeCommand},
      {"pack", PackCommand},
      {"import", ImportCommand},
      {"insert", InsertCommand},
      {"scan", ScanCommand},
      {"extract", ExtractCommand},
      {"patch", PatchCommand},
  };
  for (const auto& [name, handler] : commands)
    if (command == name) return handler(rest, ctx);
  return ctx.Usage("Неизвестная команда: " + command);
}

}  // namespace unpacking
