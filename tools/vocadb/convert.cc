#include "vocadb.h"
namespace vocadb {
int Convert(const Args& args) { return Fail(args.command, "todavía no"); }
}
