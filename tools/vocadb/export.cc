#include "vocadb.h"
namespace vocadb {
int Export(const Args& args) { return Fail(args.command, "todavía no"); }
}
