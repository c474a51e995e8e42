/*
 * Carries out the shared steps of the commands: reading arguments, wording failures and writing
 * outputs. Helpers that can end a command return an optional exit status, where a value means stop
 * with it and nothing means go on; the value parsers do the reverse and return nothing for bad
 * input. Failures come down to a line on err and status 1, wrong usage to the reason, the summary
 * and status 2. Outputs pass through a batch, and a successful Commit records whether standard
 * output was used, which steers later reports to err.
 */
#include "cli/options.h"

#include "core/file_names.h"
#include "core/messages.h"
#include "files/files.h"
#include "view/raw_path.h"

namespace unpacking::cli {

// Written by hand, not derived from the parsers, so a change to a command's options has to be
// repeated here.
QString UsageText() {
  return Text::tr("Использование: unpacking-cli decode ROM --mode {1|2|3} --address АДРЕС "
    "[--mark-tile N | --raw] [--output ФАЙЛ] [--png ФАЙЛ [--tiles N] [--columns C] [--order ПОРЯДОК] [--scale S] "
    "[--palette ЦВЕТА | --palette-at АДРЕС]]\n"
    "               unpacking-cli pack --mode {1|2|3} ВХОД --output ФАЙЛ\n"
    "               unpacking-cli import КАРТИНКА --output ФАЙЛ [--scale S] [--palette ЦВЕТА] [--order ПОРЯДОК]\n"
    "               unpacking-cli insert ROM --mode {1|2|3} --address АДРЕС --tiles ФАЙЛ "
    "[--old-tiles N] [--allow-tile-changes] [--allow-header] {--output НОВЫЙ_РОМ | --patch ПАТЧ.bps|.ips}…\n"
    "               unpacking-cli patch ROM ПАТЧ --output НОВЫЙ_РОМ\n"
    "               unpacking-cli build ПРОЕКТ ROM {--output НОВЫЙ_РОМ | --patch ПАТЧ.bps|.ips}…\n"
    "               unpacking-cli scan ROM [--mode N]… [--top K] [--min-confidence C] [--json]\n"
    "               unpacking-cli extract ROM --output ПАПКА [--mode N]… [--min-confidence C] [--force] "
    "[--columns C] [--order ПОРЯДОК] [--palette ЦВЕТА | --palette-at АДРЕС]");
}

QString OverviewText() {
  return Text::tr("Распаковка графики из рома Tarvassa без окна.\n"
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
    "  build    применяет к чистому рому все правки проекта перевода и пишет новый\n"
    "           ром или патч\n"
    "\n"
    "Язык текстов задаёт --lang ru или --lang en при любой команде; без него — язык\n"
    "системы (LC_ALL, LC_MESSAGES, LANG), а если он ни русский, ни английский, — русский.\n"
    "\n"
    "Справка по команде: unpacking-cli КОМАНДА --help");
}

// An empty reason prints the summary alone, without a blank line before it.
int Context::Usage(const QString& why) {
  if (!why.isEmpty()) err << why << "\n";
  err << UsageText() << "\n";
  return kExitUsage;
}

int Context::SameAsInput(const QString& input) {
  return Usage(Text::tr("Выходной файл должен быть другим файлом, не %1.").arg(ShownPath(input)));
}

int Context::Failed(const Status& status) { return Failed(Message(status)); }

int Context::Failed(const std::string& message) {
  err << QString::fromStdString(message) << "\n";
  return kExitFailed;
}

// Adds the full stop itself, so the text must come without one, unlike the messages given to
// Failed.
int Context::Refused(const QString& text) {
  err << text << ".\n";
  return kExitFailed;
}

// Reads at most kFlagLZInputLimit bytes. bytes is assigned only on success and stays as it was on
// failure.
std::optional<int> Context::ReadCompressorInput(const QString& path, Mode mode, ByteVector& bytes) {
  std::string file;
  if (Status status = ReadWholeFile(PathBytes(path), file, kFlagLZInputLimit); !status.ok()) {
    // The size detail belongs to kFileTooLarge alone, so other failures must leave before it is
    // read. For an oversized file, CheckEncodeInput words the message from that size and the mode.
    if (status.failure != Failure::kFileTooLarge) return Failed(status);
    return Failed(CheckEncodeInput(static_cast<std::size_t>(status.detail<failed::FileTooLarge>().size), mode));
  }
  bytes.assign(file.begin(), file.end());
  return std::nullopt;
}

std::optional<int> Context::Add(OutputBatch& batch, const QString& path, const void* data, std::size_t size) {
  if (Status status = batch.Add(PathBytes(path), data, size); !status.ok()) return Failed(status);
  return std::nullopt;
}

std::optional<int> Context::Add(OutputBatch& batch, const QString& path, const QByteArray& bytes) {
  return Add(batch, path, bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::optional<int> Context::Commit(OutputBatch& batch) {
  // Asked before Commit, while the batch still holds its outputs.
  const bool toStdout = batch.WritesStandardOutput();
  if (Status status = batch.Commit(); !status.ok()) return Failed(status);
  // Set only after a successful commit, and never cleared: a later batch that writes only files
  // does not move reports back to standard output.
  outputOnStdout = outputOnStdout || toStdout;
  return std::nullopt;
}

// A batch of one, so a single output gets the same commit and the same standard output tracking as
// several.
std::optional<int> Context::Save(const QString& path, const void* data, std::size_t size) {
  OutputBatch batch;
  if (auto failed = Add(batch, path, data, size)) return failed;
  return Commit(batch);
}

// Callers add their own options first, since parsing happens here. The first element of args is
// taken as the program's name and is not parsed as an argument.
std::optional<int> ParseCommand(QCommandLineParser& parser, const QStringList& args, Context& ctx,
                                const QStringList& repeatable) {
  const QCommandLineOption help({"h", "help"}, Text::tr("Показать эту справку."));
  parser.addOption(help);
  // parse() only reports errors, whereas process() would print them and exit the program itself,
  // past the streams of ctx.
  if (!parser.parse(args)) return ctx.Usage(parser.errorText());
  // Help is answered before the caller checks for required options, so --help works without them.
  if (parser.isSet(help)) {
    // Qt's usage line names the program as it was started; it names the
    // command too, as the usage summary does: "unpacking-cli decode".
    QString text = parser.helpText();
    const QString started = QCoreApplication::arguments().value(0);
    const qsizetype at = text.indexOf(started);
    const qsizetype lineEnd = text.indexOf('\n');
    // Replaces the name only within the first line. The empty check matters because indexOf finds
    // an empty string at position 0, and the replacement would then be inserted there. If the name
    // is not found, the text stays as Qt made it.
    if (!started.isEmpty() && at >= 0 && (lineEnd < 0 || at < lineEnd))
      text.replace(at, started.size(), "unpacking-cli " + args.value(0).section(' ', 1));
    ctx.out << text;
    return kExitOk;
  }
  // optionNames() lists a name once for each time it was given: --mode 1 --mode 2 yields "mode"
  // twice, a count of 2, which passes only if the caller listed "mode" as repeatable.
  const QStringList given = parser.optionNames();
  for (const QString& name : given)
    if (given.count(name) > 1 && !repeatable.contains(name))
      return ctx.Usage(Text::tr("Параметр --%1 задан больше одного раза.").arg(name));
  return std::nullopt;
}

// Takes exactly one character, so "", "12" and " 1" fail. '3' - '0' gives 3; a letter gives some
// other number, and ModeFromNumber decides which are modes.
std::optional<Mode> ParseMode(const QString& text) {
  if (text.size() != 1) return std::nullopt;
  return ModeFromNumber(text[0].unicode() - '0');
}

// Keeps the order and any repeats as typed. An empty list gives an empty vector, which is not the
// same as nothing.
std::optional<std::vector<Mode>> ParseModes(const QStringList& texts) {
  std::vector<Mode> modes;
  for (const QString& text : texts) {
    const std::optional<Mode> m = ParseMode(text);
    if (!m) return std::nullopt;
    modes.push_back(*m);
  }
  return modes;
}

// Base 10 is fixed, so "0x10" fails and "010" is 10. Empty text and numbers beyond the range of
// int fail as well.
std::optional<int> ParseInt(const QString& text) {
  bool ok = false;
  const int value = text.toInt(&ok, 10);
  if (!ok) return std::nullopt;
  return value;
}

std::optional<double> ParseConfidence(const QString& text) {
  bool ok = false;
  const double value = text.toDouble(&ok);
  // Written as a negated range because every comparison with NaN is false, so NaN is refused too.
  // Both 0 and 1 are accepted.
  if (!ok || !(value >= 0 && value <= 1)) return std::nullopt;
  return value;
}

std::optional<PatchFormat> PatchFormatOf(const QString& path) { return PatchFormatOfName(path.toStdString()); }

// Compares the files behind the raw bytes of both paths, not the text shown to the user.
bool WritesOver(const QString& output, const QString& input) { return SameFile(PathBytes(output), PathBytes(input)); }

QString AddressNotUnderstood(const QString& text) {
  // The namespace is spelled out because the bare name would find this wrapper and not the core's
  // function.
  return QString::fromStdString(unpacking::AddressNotUnderstood(text.toStdString()));
}

}  // namespace unpacking::cli
