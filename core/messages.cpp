#include "core/messages.h"

#include "core/label.h"
#include "engine/workspace.h"

namespace unpacking {
namespace {

std::string Text(const Status& s) {
  const std::string first = std::to_string(s.first), second = std::to_string(s.second);
  switch (s.failure) {
    case Failure::kNone: return "";
    case Failure::kFileNotFound: return "File not found";
    case Failure::kInvalidFilename: return "Invalid filename";
    case Failure::kTooManyOpenFiles: return "Too many open files";
    case Failure::kAccessDenied: return "File access denied";
    case Failure::kReadBeyondEnd: return "Read beyond end of file";
    case Failure::kDiskFull: return "Disk full";
    case Failure::kOtherIoError: return "I/O error " + first;
    case Failure::kRomTooLarge:
      return "Файл больше 4 МиБ (" + std::to_string(kRomAreaSize) + " байт) и не помещается в область рома";
    case Failure::kFileTooLarge: return "Файл больше " + first + " байт";
    case Failure::kPictureTooLarge: return "Картинка больше " + std::to_string(s.first >> 20) + " МиБ";
    case Failure::kNotRegularFile:
      return "Это не обычный файл (устройство, канал или сокет), а читаются только обычные";
    case Failure::kDanglingLink: return "Ссылка ведёт на то, чего нет";
    case Failure::kNothingToCompress: return "Сжимать нечего: вход пуст";
    case Failure::kFlagLZInputTooLong:
      return "В режимах 1 и 2 сжимается не больше " + second + " байт, а дано " + first;
    case Failure::kMaskInputNotGroups:
      return "В режиме 3 сжимается число байт, кратное 16 и не больше " + second + ", а дано " + first;
    case Failure::kTilesNotWhole:
      return "Файл тайлов должен состоять из целых тайлов по 16 байт, а в нём " + first + " байт";
    case Failure::kAddressOutsideRom: return "Адрес вне рома";
    case Failure::kMoreTilesThanOld:
      return "Тайлов в новой картинке: " + first + ", больше, чем в старой (" + second +
             "): она затёрла бы данные за старой";
    case Failure::kOldPictureTooLarge: return "В старой картинке не может быть больше " + first + " тайлов";
    case Failure::kStreamDoesNotFit:
      return "Новый поток (" + first + " байт) не помещается на место старого (" + second + " байт)";
    case Failure::kDoesNotDecodeBack: return "Новый ром не распаковывается обратно в те же тайлы";
    case Failure::kMoreTilesThanFound:
      return "Тайлов в новой картинке: " + first + ", а сканер находит по адресу " +
             AddressText(static_cast<std::int32_t>(s.third)) + " в режиме " + std::to_string(s.fourth) + " только " +
             second + "; размер старой картинки задаёт --old-tiles N";
    case Failure::kPatchDoesNotApply: return "Патч не даёт обратно новый ром";
    case Failure::kPatchNotRecognized: return "Это не патч BPS и не патч IPS";
    case Failure::kPatchTruncated: return "Патч обрезан";
    case Failure::kPatchCorrupt: return "Патч повреждён: контрольная сумма или действие не сходится";
    case Failure::kPatchForAnotherRom:
      // The size as the patch states it, which may use all 64 bits.
      return "Патч сделан для другого рома (размером " + std::to_string(static_cast<std::uint64_t>(s.first)) +
             " байт или с другой контрольной суммой)";
    case Failure::kPatchCannotSay: return "Патч IPS не может описать это изменение (размер или смещение " + first + ")";
  }
  return "";
}

std::string Position(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

std::string Text(const ImportFailure& f) {
  using Kind = ImportFailure::Kind;
  const std::string scale = std::to_string(f.scale);
  switch (f.kind) {
    case Kind::kNone: return "";
    case Kind::kNotAPicture: return "Файл не прочитан как картинка PNG";
    case Kind::kBadScale: return "Масштаб должен быть не меньше 1";
    case Kind::kNotWholeTiles: {
      const std::string cell = std::to_string(8 * f.scale);
      return "Картинка не из целых тайлов: " + std::to_string(f.width) + " × " + std::to_string(f.height) +
             " пикселей, а тайл при масштабе " + scale + " — " + cell + " × " + cell;
    }
    case Kind::kTransparent: return "Пиксель " + Position(f.x, f.y) + " прозрачен";
    case Kind::kNotInPalette:
      return "Цвета " + ColourText(f.colours.at(0)) + " пикселя " + Position(f.x, f.y) + " нет в палитре";
    case Kind::kFifthColour: {
      std::string found;
      for (Pixel64 c : f.colours) found += (found.empty() ? "" : ", ") + ColourText(c);
      return "В картинке больше четырёх цветов: пиксель " + Position(f.x, f.y) + " — пятый цвет; цвета: " + found;
    }
    case Kind::kNotUniform:
      return "Пиксель " + Position(f.x, f.y) + " отличается от своего блока " + scale + " × " + scale;
    case Kind::kNoTiles: return "В картинке нет ни одного тайла";
  }
  return "";
}

}  // namespace

std::string Message(const Status& status) { return Text(status) + "."; }
std::string Message(const ImportFailure& failure) { return Text(failure) + "."; }

}  // namespace unpacking

namespace unpacking {

std::string AddressNotUnderstood(const std::string& text) { return "Адрес не понят: " + text; }

std::string AddressOutsideRom(std::int32_t address, std::int32_t last) {
  return "Адрес " + AddressText(address) + " вне рома (последний адрес " + AddressText(last) + ")";
}

std::string MarkFirst() { return "Сначала выделите тайлы старой картинки: новая встаёт на место их сжатых данных."; }

std::string InsertSizes(std::int32_t address, const InsertPlan& plan) {
  return "старые данные " + std::to_string(plan.oldSize) + " байт (" + AddressText(address) + "-" +
         AddressText(plan.oldEnd) + "), новый поток " + std::to_string(plan.newSize) + " байт, свободно " +
         std::to_string(plan.freeBytes()) + " байт";
}

std::string ChecksumReport(bool recomputed) {
  return recomputed ? "общая контрольная сумма заголовка пересчитана"
                    : "заголовка с верной контрольной суммой нет: общая контрольная сумма не менялась";
}

std::string PatchReport(PatchFormat format, std::size_t bytes) {
  return std::string("патч ") + (format == PatchFormat::kBps ? "BPS" : "IPS") + ": " + std::to_string(bytes) + " байт";
}

}  // namespace unpacking
