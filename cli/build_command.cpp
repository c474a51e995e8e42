// build: a translation project applied to its clean ROM, as a new ROM, a
// patch, or both.
#include <QDir>
#include <QFileInfo>

#include "cli/commands.h"
#include "core/edits.h"
#include "core/messages.h"
#include "core/project.h"
#include "engine/rom.h"
#include "files/files.h"
#include "view/raw_path.h"
#include "view/tile_import.h"

namespace unpacking::cli {
namespace {

// Project files are read whole, up to this size: far more than the tiles
// of every picture a ROM area can hold, written inline.
constexpr std::size_t kProjectFileLimit = 64u << 20;

// Parse fills this and Run reads it. After a successful Parse at least one of output and patch is
// set, and patchFormat is set exactly when patch is, so Run can test patchFormat alone.
struct BuildOptions {
  QString project, rom;
  std::optional<QString> output, patch;
  std::optional<PatchFormat> patchFormat;
};

// Returns the exit status when the command ends here, or nullopt once `o` is filled and Run may
// start. Only the command line is judged here; whether the project and the ROM can be read and fit
// each other is found out in Run.
std::optional<int> Parse(const QStringList& args, Context& ctx, BuildOptions& o) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      Text::tr("Применяет правки проекта перевода к чистому рому по порядку и пишет новый ром, патч или оба. "
               "Ром должен быть тем, для которого сделан проект (размер и CRC-32). Каждая правка сжимает свои "
               "тайлы и встаёт на место старых данных, как это делает insert, и должна там поместиться; "
               "правки, чьи данные делят байты, отказываются. Общая контрольная сумма заголовка пересчитывается. "
               "При любой ошибке ничего не пишется."));
  parser.addPositionalArgument(Text::tr("ПРОЕКТ"), Text::tr("Файл проекта (JSON); пути в нём — от его папки."));
  parser.addPositionalArgument("ROM", Text::tr("Чистый ром; он не меняется."));
  const QCommandLineOption output("output", Text::tr("Файл нового рома; не тот же, что ROM."), Text::tr("НОВЫЙ_РОМ"));
  const QCommandLineOption patch(
      "patch", Text::tr("Записать патч от рома к новому рому: BPS для файла .bps, IPS для .ips."), Text::tr("ПАТЧ"));
  parser.addOptions({output, patch});
  if (auto done = ParseCommand(parser, args, ctx)) return *done;
  const QStringList rest = parser.positionalArguments();
  if (rest.size() != 2) return ctx.Usage(Text::tr("Нужны файл проекта и ром."));
  if (!parser.isSet(output) && !parser.isSet(patch))
    return ctx.Usage(Text::tr("Не задан ни файл нового рома (--output), ни патч (--patch)."));
  o.project = rest[0];
  o.rom = rest[1];
  if (parser.isSet(patch)) {
    // The format comes from the file name alone, so an unknown extension is a usage error, raised
    // before any file is read.
    o.patchFormat = PatchFormatOf(parser.value(patch));
    if (!o.patchFormat) return ctx.Usage(Text::tr("Формат патча задаёт расширение файла: .bps или .ips."));
    o.patch = parser.value(patch);
  }
  if (parser.isSet(output)) o.output = parser.value(output);
  // Each output is held against both inputs before any work starts. The clean ROM must outlive the
  // build, since the project applies to that ROM only, and the project file is the user's own
  // work.
  for (const std::optional<QString>* written : {&o.output, &o.patch}) {
    if (!*written) continue;
    if (WritesOver(**written, o.rom))
      return ctx.Usage(QString::fromStdString(NewRomMustBeAnotherFile(ShownPath(o.rom).toStdString())));
    if (WritesOver(**written, o.project)) return ctx.SameAsInput(o.project);
  }
  // Both files go into one batch, so a shared name would leave room for just one of the two
  // results.
  if (o.output && o.patch && WritesOver(*o.output, *o.patch))
    return ctx.Usage(Text::tr("Новый ром и патч должны быть разными файлами."));
  return std::nullopt;
}

// The tiles an edit names in a file, read beside the project.
std::optional<int> ReadEditTiles(const QString& projectPath, ProjectEdit& e, std::size_t index, Context& ctx) {
  // A relative path is taken from the project file's folder, not from the working directory, so a
  // project can be built from anywhere. filePath leaves an absolute path as it is.
  const QString path = QFileInfo(projectPath).dir().filePath(QString::fromStdString(e.path));
  // Puts the edit's index into the message, since a project may name many files and the reason
  // alone would not tell which edit to mend.
  const auto failed = [&](const std::string& why) {
    return ctx.Failed(ProjectEditMessage(index, why));
  };
  if (e.source == ProjectEdit::Source::kPicture) {
    // A picture is turned into tile bytes at the scale the edit gives; any other file, below, is
    // taken as raw tile bytes without conversion.
    PictureFileTiles picture = ReadPictureTiles(PathBytes(path), e.scale);
    if (!picture.ok()) return failed(ShownPath(path).toStdString() + ": " + picture.message());
    e.edit.tiles = std::move(picture.import.bytes);
    return std::nullopt;
  }
  std::string bytes;
  // The read is bounded by the compressor's input limit, not by the much larger project limit:
  // these bytes are the data of a single edit.
  if (Status status = ReadWholeFile(PathBytes(path), bytes, kFlagLZInputLimit); !status.ok())
    return failed(ShownPath(path).toStdString() + ": " + Message(status));
  e.edit.tiles.assign(bytes.begin(), bytes.end());
  return std::nullopt;
}

// Works in a fixed order: project, ROM, base check, edit files, build, patch, and only then the
// outputs. Every step that can refuse comes before the commit, so an early return leaves no new
// file behind.
int Run(const BuildOptions& o, Context& ctx) {
  std::string text;
  if (Status status = ReadWholeFile(PathBytes(o.project), text, kProjectFileLimit); !status.ok())
    return ctx.Failed(status);
  ProjectRead read = ReadProject(text);
  if (!read.project) return ctx.Failed(read.error);
  Project& project = *read.project;

  auto rom = std::make_unique<Rom>();
  if (Status status = LoadRom(PathBytes(o.rom), *rom); !status.ok()) return ctx.Failed(status);
  // A copy of the ROM as loaded. The base check, the build and the patch all use these same bytes,
  // so the patch is made from exactly what the edits were applied to.
  const ByteVector base(rom->bytes(), rom->bytes() + rom->size);
  // An empty string means the ROM matches. Checked before the edits' files are read, so a wrong
  // ROM is reported first and not hidden behind a missing picture.
  if (const std::string wrong = CheckProjectBase(project, base); !wrong.empty()) return ctx.Failed(wrong);

  std::vector<Edit> edits;
  for (std::size_t i = 0; i < project.edits.size(); ++i) {
    ProjectEdit& e = project.edits[i];
    // Inline edits already carry their tiles from ReadProject; the others get them from their file
    // now.
    if (e.source != ProjectEdit::Source::kInline)
      if (auto failed = ReadEditTiles(o.project, e, i, ctx)) return *failed;
    // The edit is moved out, so project.edits must not be used for its tiles after this loop. The
    // order is kept: edits[i] is the project's edit i, which the messages and the report rely on.
    edits.push_back(std::move(e.edit));
  }
  const BuildResult build = BuildEdits(base, edits);
  if (!build.ok()) return ctx.Failed(Message(*build.failure, edits));

  ByteVector patch;
  if (o.patchFormat) {
    PatchResult made = MakePatch(*o.patchFormat, base, build.rom);
    if (!made.ok()) return ctx.Failed(made.status);
    // The patch is proved before it is written: applied to the base, it must give the built ROM
    // byte for byte. Otherwise the command fails and the new ROM is not written either.
    const ApplyResult back = ApplyPatch(base, made.patch);
    if (!back.ok() || back.target != build.rom) {
      InsertOutcome refused;
      refused.refusal = refused::PatchDoesNotApply{};
      return ctx.Failed(Message(refused));
    }
    patch = std::move(made.patch);
  }

  // The new ROM and the patch take their places together, or neither does.
  OutputBatch batch;
  // Add only gathers the file into the batch; nothing takes its place until Commit, so a failure
  // on the patch also holds back the ROM.
  if (o.output)
    if (auto failed = ctx.Add(batch, *o.output, build.rom.data(), build.rom.size())) return *failed;
  if (o.patch)
    if (auto failed = ctx.Add(batch, *o.patch, patch.data(), patch.size())) return *failed;
  if (auto failed = ctx.Commit(batch)) return *failed;
  // Reported only after the commit, so the text never describes a build that was not written.
  // InsertSizes takes an InsertPlan, so the sizes of each result are copied into one; numbering
  // for the reader starts at 1.
  for (std::size_t i = 0; i < edits.size(); ++i) {
    InsertPlan plan;
    const EditResult& r = build.results[i];
    plan.oldSize = r.oldSize, plan.oldEnd = r.oldEnd, plan.newSize = r.newSize, plan.room = r.room;
    ctx.report() << Text::tr("правка %1: %2\n").arg(i + 1).arg(QString::fromStdString(InsertSizes(edits[i].address, plan)));
  }
  ctx.report() << QString::fromStdString(ChecksumReport(build.header)) << "\n";
  if (o.patchFormat) ctx.report() << QString::fromStdString(PatchReport(*o.patchFormat, patch.size())) << "\n";
  return kExitOk;
}

}  // namespace

int BuildCommand(const QStringList& args, Context& ctx) { return ParseAndRun(args, ctx, Parse, Run); }

}  // namespace unpacking::cli
