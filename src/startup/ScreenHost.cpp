/*
 * Keeps host makers in registration order and makes each host on the first ScreenHosts call; a
 * maker that returns null is asked again on each later call, and its entry is skipped.
 */
#include "startup/ScreenHost.h"

namespace tavrel {
namespace {

struct Entry {
  ScreenHostMaker maker;
  std::unique_ptr<ScreenHost> host;
};

std::vector<Entry>& Registry() {
  static std::vector<Entry> entries;
  return entries;
}

}  // namespace

void RegisterScreenHost(ScreenHostMaker maker) { Registry().push_back(Entry{std::move(maker), nullptr}); }

void ClearScreenHosts() { Registry().clear(); }

std::vector<ScreenHost*> ScreenHosts() {
  std::vector<ScreenHost*> hosts;
  for (Entry& entry : Registry()) {
    if (!entry.host && entry.maker) entry.host = entry.maker();
    if (entry.host) hosts.push_back(entry.host.get());
  }
  return hosts;
}

}  // namespace tavrel
