/*
 * Turns failures, insert outcomes and editor questions into text for the user. Message is the
 * entry for failures: Text switches on the kind, or visits the refusal held, takes the detail
 * belonging to that case and puts it into a translated template with Fill, whose arguments stand
 * in the order %1, %2 and so on. Text ends without a full stop and Message adds it, so wordings
 * can be shared with functions that return a bare phrase. Counts with a word pass through
 * ByteCount or TileCount, and addresses through AddressText, which keeps their form the same
 * everywhere.
 */
#include "core/messages.h"

#include <algorithm>
#include <cstdint>

#include "core/label.h"
#include "core/png_check.h"
#include "core/text.h"
#include "engine/gb_header.h"
#include "engine/workspace.h"

namespace unpacking {
namespace {

// A count as the translations take it; no count here comes near the limit.
int PluralCount(std::int64_t n) { return static_cast<int>(std::clamp<std::int64_t>(n, 0, INT32_MAX)); }

// Each case asks for the detail type that belongs to its own failure, and a new failure that
// carries data needs the same pairing. There is no default label, so a compiler that checks enum
// switches can point out an enumerator without a case; such a value would fall to the empty text
// at the end.
std::string Text(const Status& s) {
  switch (s.failure) {
    case Failure::kNone: return "";
    // This text and the ones down to the I/O error skip Tr, so no translation can alter them.
    case Failure::kFileNotFound: return "File not found";
    case Failure::kInvalidFilename: return "Invalid filename";
    case Failure::kTooManyOpenFiles: return "Too many open files";
    case Failure::kAccessDenied: return "File access denied";
    case Failure::kReadBeyondEnd: return "Read beyond end of file";
    case Failure::kDiskFull: return "Disk full";
    case Failure::kOtherIoError: return "I/O error " + std::to_string(s.detail<failed::OtherIoError>().error);
    case Failure::kRomTooLarge:
      // The 4 MiB is written into the template while the byte count comes from kRomAreaSize, so
      // the two have to change together, in the translations too.
      return Fill(Tr("Messages", "Файл больше 4 МиБ (%1 байт) и не помещается в область рома"),
                  {std::to_string(kRomAreaSize)});
    case Failure::kFileTooLarge:
      return Fill(Tr("Messages", "Файл больше %1 байт"), {std::to_string(s.detail<failed::FileTooLarge>().limit)});
    case Failure::kPictureTooLarge:
      // The shift turns bytes into whole MiB, dropping a remainder: 67108864 >> 20 is 64.
      return Fill(Tr("Messages", "Картинка больше %1 МиБ"),
                  {std::to_string(s.detail<failed::PictureTooLarge>().limit >> 20)});
    case Failure::kNotRegularFile:
      return Tr("Messages", "Это не обычный файл (устройство, канал или сокет), а читаются только обычные");
    case Failure::kDanglingLink: return Tr("Messages", "Ссылка ведёт на то, чего нет");
    case Failure::kNothingToCompress: return Tr("Messages", "Сжимать нечего: вход пуст");
    case Failure::kFlagLZInputTooLong: {
      const auto d = s.detail<failed::FlagLZInputTooLong>();
      return Fill(Tr("Messages", "В режимах 1 и 2 сжимается не больше %1 байт, а дано %2"),
                  {std::to_string(d.limit), std::to_string(d.size)});
    }
    case Failure::kMaskInputNotGroups: {
      const auto d = s.detail<failed::MaskInputNotGroups>();
      return Fill(Tr("Messages", "В режиме 3 сжимается число байт, кратное 16 и не больше %1, а дано %2"),
                  {std::to_string(d.limit), std::to_string(d.size)});
    }
    case Failure::kTilesNotWhole: {
      // (Counted apart: lupdate's parser loses its way in a template call
      // among a text's arguments.)
      const int size = PluralCount(s.detail<failed::TilesNotWhole>().size);
      // Tr puts the count in place of %n itself and picks the word form by it, so no Fill is
      // needed.
      return Tr("Messages", "Файл тайлов должен состоять из целых тайлов по 16 байт, а в нём %n байт", nullptr, size);
    }
    case Failure::kAddressOutsideRom: {
      const auto d = s.detail<failed::AddressOutsideRom>();
      // The last address is one less than the size: 32768 bytes end at h007FFF. The floor of 0
      // keeps an empty ROM from showing -1 as hFFFFFFFF.
      return AddressOutsideRom(static_cast<std::int32_t>(d.address),
                               static_cast<std::int32_t>(std::max<std::int64_t>(d.romSize - 1, 0)));
    }
    case Failure::kMoreTilesThanOld: {
      const auto d = s.detail<failed::MoreTilesThanOld>();
      // The numbers follow a colon or stand in brackets, so no noun has to agree with them and
      // plain to_string is enough.
      return Fill(Tr("Messages", "Тайлов в новой картинке: %1, больше, чем в старой (%2): она затёрла бы данные за старой"),
                  {std::to_string(d.newTiles), std::to_string(d.oldTiles)});
    }
    case Failure::kOldPictureTooLarge:
      return Fill(Tr("Messages", "В старой картинке не может быть больше %1 тайлов"),
                  {std::to_string(s.detail<failed::OldPictureTooLarge>().mostTiles)});
    case Failure::kStreamDoesNotFit: {
      const auto d = s.detail<failed::StreamDoesNotFit>();
      return Fill(Tr("Messages", "Новый поток (%1) не помещается на место старого (%2)"),
                  {ByteCount(d.newSize), ByteCount(d.oldSize)});
    }
    case Failure::kRoomNotPadding:
      return Fill(Tr("Messages", "За старыми данными нет %1 заполнителя (одного и того же байта), чтобы занять их"),
                  {ByteCount(s.detail<failed::RoomNotPadding>().room)});
    case Failure::kDoesNotDecodeBack: return Tr("Messages", "Новый ром не распаковывается обратно в те же тайлы");
    case Failure::kPatchNotRecognized: return Tr("Messages", "Это не патч BPS и не патч IPS");
    case Failure::kPatchTruncated: return Tr("Messages", "Патч обрезан");
    case Failure::kPatchCorrupt: return Tr("Messages", "Патч повреждён: контрольная сумма или действие не сходится");
    case Failure::kPatchForAnotherRom:
      // The size as the patch states it, which may use all 64 bits.
      return Fill(Tr("Messages", "Патч сделан для другого рома (размером %1 байт или с другой контрольной суммой)"),
                  {std::to_string(s.detail<failed::PatchForAnotherRom>().sourceSize)});
    case Failure::kPatchCannotSay:
      return Fill(Tr("Messages", "Патч IPS не может описать это изменение (размер или смещение %1)"),
                  {std::to_string(s.detail<failed::PatchCannotSay>().value)});
    case Failure::kPatchedRomTooLarge: {
      const auto d = s.detail<failed::PatchedRomTooLarge>();
      return Fill(Tr("Messages", "Ром после патча (%1) больше самого большого рома Game Boy Color (%2)"),
                  {ByteCount(d.size), ByteCount(d.largest)});
    }
  }
  return "";
}

// The flow's refusals, one wording each.
std::string Words(const refused::MoreTilesThanFound& r) {
  return Fill(Tr("Messages", "Тайлов в новой картинке: %1, а сканер находит по адресу %2 в режиме %3 только %4; "
                "размер старой картинки задаёт --old-tiles N"),
              {std::to_string(r.newTiles), AddressText(r.address), std::to_string(ModeNumber(r.mode)),
               std::to_string(r.found)});
}

// The count found goes through TileCount because the sentence needs its word; first and last are
// tile numbers and stay bare.
std::string Words(const refused::TilesAfterWouldChange& r) {
  return Fill(Tr("Messages", "Сканер читает по этому адресу %1, и тайлы %2–%3 после старой картинки изменились бы: "
                "их данные идут за её данными"),
              {TileCount(r.found), std::to_string(r.first), std::to_string(r.last)});
}

std::string Words(const refused::StreamOverlapsHeader& r) {
  return Fill(Tr("Messages", "Новый поток (%1-%2) лёг бы на заголовок картриджа (%3-%4)"),
              {AddressText(static_cast<std::int32_t>(r.first)), AddressText(static_cast<std::int32_t>(r.last)),
               AddressText(static_cast<std::int32_t>(kHeaderFirst)), AddressText(static_cast<std::int32_t>(kHeaderLast))});
}

// The refusal carries nothing to show, but std::visit still needs an overload for its type.
std::string Words(const refused::PatchDoesNotApply&) { return Tr("Messages", "Патч не даёт обратно новый ром"); }

std::string Text(const InsertRefusal& why) {
  // The type held picks the Words overload. A new type in the variant does not compile here until
  // it has wording of its own.
  return std::visit([](const auto& refusal) { return Words(refusal); }, why);
}

std::string Position(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

// The kind decides which fields are read: width and height for a wrong size, x and y for a pixel
// at fault, colours where a colour is named.
std::string Text(const ImportFailure& f) {
  using Kind = ImportFailure::Kind;
  const std::string scale = std::to_string(f.scale);
  switch (f.kind) {
    case Kind::kNone: return "";
    case Kind::kNotAPicture: return Tr("Messages", "Файл не прочитан как картинка PNG");
    case Kind::kBadScale: return Tr("Messages", "Масштаб должен быть не меньше 1");
    case Kind::kNotWholeTiles: {
      // The side of one tile in the picture's pixels: at scale 3 it is 24, and the template uses
      // %4 twice to show 24 × 24.
      const std::string cell = std::to_string(8 * f.scale);
      return Fill(Tr("Messages", "Картинка не из целых тайлов: %1 × %2 пикселей, а тайл при масштабе %3 — %4 × %4"),
                  {std::to_string(f.width), std::to_string(f.height), scale, cell});
    }
    case Kind::kTransparent: return Fill(Tr("Messages", "Пиксель %1 прозрачен"), {Position(f.x, f.y)});
    case Kind::kNotInPalette:
      // This kind has to come with at least one colour, the one missing from the palette.
      return Fill(Tr("Messages", "Цвета %1 пикселя %2 нет в палитре"),
                  {ColourText(f.colours.at(0)), Position(f.x, f.y)});
    case Kind::kFifthColour: {
      std::string found;
      // The separator is added only once something is in the list, so it reads "a, b, c" with no
      // comma at the start.
      for (Pixel64 c : f.colours) found += (found.empty() ? "" : ", ") + ColourText(c);
      return Fill(Tr("Messages", "В картинке больше четырёх цветов: пиксель %1 — пятый цвет; цвета: %2"),
                  {Position(f.x, f.y), found});
    }
    case Kind::kNotUniform:
      return Fill(Tr("Messages", "Пиксель %1 отличается от своего блока %2 × %2"), {Position(f.x, f.y), scale});
    case Kind::kNoTiles: return Tr("Messages", "В картинке нет ни одного тайла");
    case Kind::kTooLarge:
      // The limit of 1024 tiles is fixed in the text, while the scale follows
      // kLargestPictureScale; a change of the tile limit has to reach this text and its
      // translations.
      return Fill(Tr("Messages", "Картинка %1 × %2 пикселей больше самой большой, что берётся: 1024 тайла при масштабе %3"),
                  {std::to_string(f.width), std::to_string(f.height), std::to_string(kLargestPictureScale)});
    case Kind::kAnimatedDefaultNotFrame:
      return Tr("Messages", "Анимированная картинка PNG, чья картинка по умолчанию не кадр анимации, не берётся: "
                "программы показывают её по-разному");
    case Kind::kPastPalette:
      return Fill(Tr("Messages", "Пиксель %1 указывает за конец палитры картинки"), {Position(f.x, f.y)});
  }
  return "";
}

}  // namespace

// PluralCount holds the number within 0 and 2147483647, so a negative count is shown as 0 and a
// larger one as the limit.
std::string ByteCount(std::int64_t bytes) {
  return Tr("Messages", "%n байт", nullptr, PluralCount(bytes));
}

std::string TileCount(std::int64_t tiles) {
  return Tr("Messages", "%n тайлов", nullptr, PluralCount(tiles));
}

// The full stop is added even to an empty text, so a status of kNone gives just "."; ask only
// about a failure.
std::string Message(const Status& status) { return Text(status) + "."; }
std::string Message(const InsertOutcome& outcome) {
  // A refusal goes before the status, which is consulted only when there is none. Message(Status)
  // adds its own full stop, so just the refusal's branch adds one here.
  return outcome.refusal ? Text(*outcome.refusal) + "." : Message(outcome.status);
}
std::string Message(const ImportFailure& failure) { return Text(failure) + "."; }

std::string AddressNotUnderstood(const std::string& text) { return Fill(Tr("Messages", "Адрес не понят: %1"), {text}); }

// Text uses this wording for kAddressOutsideRom as well, and a full stop here would be doubled by
// Message.
std::string AddressOutsideRom(std::int32_t address, std::int32_t last) {
  return Fill(Tr("Messages", "Адрес %1 вне рома (последний адрес %2)"), {AddressText(address), AddressText(last)});
}

std::string MarkFirst() {
  return Tr("Messages", "Сначала выделите тайлы старой картинки: новая встаёт на место их сжатых данных.");
}

std::string OpenNewRomQuestion(const std::string& shownName) {
  return Fill(Tr("Messages", "Новый ром записан в «%1». Открыть его?"), {shownName});
}

std::string NewRomMustBeAnotherFile(const std::string& romName) {
  return Fill(Tr("Messages", "Новый ром должен быть другим файлом, не %1."), {romName});
}

// oldEnd is printed as it stands, so it is the last byte and not the one after: 1152 bytes from
// h000000 end at h00047F.
std::string InsertSizes(std::int32_t address, const InsertPlan& plan) {
  return Fill(Tr("Messages", "старые данные %1 (%2-%3), новый поток %4, свободно %5"),
              {ByteCount(plan.oldSize), AddressText(address), AddressText(plan.oldEnd), ByteCount(plan.newSize),
               ByteCount(plan.freeBytes())});
}

std::string ChecksumReport(HeaderEffect header) {
  switch (header) {
    case HeaderEffect::kChecksumFixed: return Tr("Messages", "общая контрольная сумма заголовка пересчитана");
    case HeaderEffect::kChangedByInsert:
      return Tr("Messages", "новый поток изменил заголовок картриджа: контрольные суммы не пересчитывались");
    // Leaves the switch for the shared return below, which also serves a value without a case.
    case HeaderEffect::kAbsent: break;
  }
  return Tr("Messages", "заголовка с верной контрольной суммой нет: общая контрольная сумма не менялась");
}

std::string ChangedTilesWarning(const TileRange& changed) {
  // An empty range has no first and last tile to name, and the empty text lets a caller test
  // whether there is anything to warn of.
  if (changed.empty()) return "";
  return Fill(Tr("Messages", "Тайлы %1–%2 после картинки, которые сканер читает по этому адресу, изменятся"),
              {std::to_string(changed.first), std::to_string(changed.last)});
}

std::string PatchReport(PatchFormat format, std::size_t bytes) {
  // Any format other than kBps is named IPS, so a third one would need its own branch here.
  return Fill(Tr("Messages", "патч %1: %2"),
              {format == PatchFormat::kBps ? "BPS" : "IPS", ByteCount(static_cast<std::int64_t>(bytes))});
}

// The texts from here on are filed under the context "Editor". Context and source text together
// identify a translation, so changing either one leaves the old translation unused.
std::string EditorTitle(std::int32_t address, Mode mode, std::int32_t tiles) {
  return Fill(Tr("Editor", "Картинка %1, режим %2, %3"),
              {AddressText(address), std::to_string(ModeNumber(mode)), TileCount(tiles)});
}

std::string ShorterPictureQuestion(std::int32_t tiles, std::int32_t found) {
  // The count found is passed twice, once for what the scanner reads and once for what a Yes would
  // edit.
  return Fill(Tr("Editor", "Выделено %1, а сканер читает по этому адресу %2: данные остальных идут за данными "
                 "выделенных и изменились бы при вставке. Править всю картинку, %3?"),
              {TileCount(tiles), TileCount(found), TileCount(found)});
}

std::string DropEditedPictureQuestion() {
  return Tr("Editor", "Картинка изменена и не вставлена в ром. Закрыть её без изменений?");
}

std::string PutBackDone(std::int32_t address, std::int32_t editCount) {
  // The edit count follows a colon as a bare number, which spares it a plural form.
  return Fill(Tr("Editor", "Картинка %1 вставлена. Правок: %2; ром и патч сохраняются в окне правок."),
              {AddressText(address), std::to_string(editCount)});
}

}  // namespace unpacking
