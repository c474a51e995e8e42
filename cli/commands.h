// The commands of unpacking-cli, one file each: each takes its arguments
// (args[0] is "unpacking-cli COMMAND") and returns the exit status.
#pragma once

#include <QStringList>

#include "cli/options.h"

namespace unpacking::cli {

int DecodeCommand(const QStringList& args, Context& ctx);
int PackCommand(const QStringList& args, Context& ctx);
int ImportCommand(const QStringList& args, Context& ctx);
int InsertCommand(const QStringList& args, Context& ctx);
int ScanCommand(const QStringList& args, Context& ctx);
int ExtractCommand(const QStringList& args, Context& ctx);
int PatchCommand(const QStringList& args, Context& ctx);
int BuildCommand(const QStringList& args, Context& ctx);

}  // namespace unpacking::cli
