// Placeholder until the electronic entry is built: it writes nothing.
#include "entry/electronic_entry.h"

namespace kvl {

Status WriteElectronicEntry(Program&, EntryFiles&) { return Status::Ok(); }

}  // namespace kvl
