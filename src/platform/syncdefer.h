#pragma once
// Deferred syncs, for building a brand-new directory in bulk that nobody
// else uses yet (data::NewDirectoryBuild, used by the demo maker and by
// tests). While deferred, File::sync, File::syncData, File::syncDataTogether
// and fs::syncDirectory return at once without touching the disk or the
// fault hook; the builder syncs every file and the directory itself once at
// the end, before the directory takes its name. The program never defers:
// what a till commits is on the disk when the commit returns.
namespace velt::platform {

bool syncsDeferred();
// Only data::NewDirectoryBuild switches this, around its own staging
// directory.
void deferSyncs(bool on);

} // namespace velt::platform
