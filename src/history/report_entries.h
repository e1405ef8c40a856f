#pragma once
// How the history lists a tune and a screening: their entries, made from their results or
// read back from their documents, for the command line and the lab alike.

#include <string>
#include <variant>

#include "analysis/reports.h"
#include "history/store.h"

namespace marrowick::history {

// `program` names what made it ("marrowick-sim 0.1.0").
StoredSweep tuneEntry(const analysis::TuneSpec& spec, const analysis::TuneOutcome& out,
                      const std::string& name, const std::string& started,
                      const std::string& program);
StoredSweep sensitivityEntry(const analysis::SensitivitySpec& spec,
                             const analysis::Sensitivity& result, const std::string& name,
                             const std::string& started, const std::string& program);
// The entry of a report's document read back; why it cannot be read.
std::variant<StoredSweep, std::string> reportEntry(const std::string& document,
                                                   const std::string& name,
                                                   const std::string& started,
                                                   const std::string& program);

}  // namespace marrowick::history
