// The intraday store ("Intraday1") as an independent reader sees it: every slot its resource
// part names, read whole by the store's layout (record r of slot s at ((s - 1) x 12,000 + r) x
// 26 bytes: day at +16, minute at +22), not by its slot tables, which a session that was killed
// leaves behind its records. A slot's records must rise in time, each minute of a day once.
#pragma once

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/appledouble.h"
#include "platform/bigendian.h"
#include "platform/resources.h"

namespace storereading {
using Minute = std::pair<int, int>;  // day, minute of the day
using SlotMinutes = std::map<std::string, std::vector<Minute>>;

// Each named slot's records by the slot's name ("Deleted" slots left out; a name that a list
// holds twice names its second slot "name #2", and so on): the day and minute of each, in the
// order the slot holds them, up to its last record that is not empty (day 0). An empty map when
// the resource part does not read.
inline SlotMinutes StoredMinutes(const std::string& path) {
    SlotMinutes out;
    AppleDouble ad;
    KWResFork fork;
    const ADEntry* part = ADReadSidecar(path, &ad) == noErr ? ADFind(ad, kADResourceFork) : nullptr;
    if (!part || KWParseResFork(part->bytes.data(), part->bytes.size(), &fork) != noErr) return out;
    // In one read: the store is megabytes, and a session reads it between two turns of its loop.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::vector<uint8_t> data(in ? size_t(std::max<std::streamoff>(in.tellg(), 0)) : 0);
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(data.data()), std::streamsize(data.size()))) data.resize(size_t(in.gcount()));
    std::map<int, std::string> names;  // by slot
    for (const KWResItem& item : fork.items)
        if (item.type == FOUR_CC("STR ") && !item.data.empty() && item.id >= 1)
            names[item.id] = std::string(
                item.data.begin() + 1, item.data.begin() + long(std::min<size_t>(item.data[0] + 1u, item.data.size())));
    std::map<std::string, int> seen;
    for (const auto& [slot, name] : names) {
        if (name == "Deleted") continue;
        const int n = ++seen[name];
        std::vector<Minute>& minutes = out[n == 1 ? name : name + " #" + std::to_string(n)];
        size_t kept = 0;
        for (int r = 1; r <= 12000; ++r) {
            const size_t at = (size_t(slot - 1) * 12000 + size_t(r)) * 26;
            if (at + 26 > data.size()) break;
            const int day = GetI16BE(data.data() + at + 16);
            minutes.push_back({day, GetI32BE(data.data() + at + 22)});
            if (day != 0) kept = minutes.size();
        }
        minutes.resize(kept);
    }
    return out;
}

// What is wrong with `now` against `before` (both StoredMinutes): a slot out of time order or
// with a minute twice (the first such record of each), or minutes stored before that are gone
// from a slot of the same name.
inline std::vector<std::string> StoreFaults(const SlotMinutes& now, const SlotMinutes& before = {}) {
    std::vector<std::string> faults;
    auto text = [](const Minute& m) {
        return "day " + std::to_string(m.first) + " minute " + std::to_string(m.second);
    };
    for (const auto& [name, minutes] : now)
        for (size_t k = 1; k < minutes.size(); ++k)
            if (minutes[k] <= minutes[k - 1]) {
                faults.push_back(name + ": record " + std::to_string(k + 1) + " holds " + text(minutes[k]) + " after " +
                                 text(minutes[k - 1]));
                break;
            }
    for (const auto& [name, minutes] : before) {
        // A security no longer named (removed from the list, or the store made for another
        // list) takes its minutes with it.
        auto it = now.find(name);
        if (it == now.end()) continue;
        const std::set<Minute> held(it->second.begin(), it->second.end());
        int lost = 0;
        for (const Minute& m : minutes)
            if (m.first != 0 && !held.count(m)) ++lost;
        if (lost) faults.push_back(name + ": " + std::to_string(lost) + " of its minutes stored before are gone");
    }
    return faults;
}

// StoredMinutes kept in a text file between processes: a line "name<TAB>day<TAB>minute" a record.
inline void WriteMinutes(const std::string& file, const SlotMinutes& minutes) {
    std::ofstream out(file);
    for (const auto& [name, list] : minutes)
        for (const Minute& m : list) out << name << '\t' << m.first << '\t' << m.second << '\n';
}
inline SlotMinutes ReadMinutes(const std::string& file) {
    SlotMinutes out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const size_t a = line.find('\t'), b = line.find('\t', a + 1);
        if (b == std::string::npos) continue;
        out[line.substr(0, a)].push_back({std::stoi(line.substr(a + 1, b - a - 1)), std::stoi(line.substr(b + 1))});
    }
    return out;
}
}  // namespace storereading
