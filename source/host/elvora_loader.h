// The command "Elvora Loader": it owns the manager window and opens it.
#pragma once

#include "c4d.h"
#include "elvora.h"

class ElvoraLoader final : public CommandData {
 public:
  // Opens the manager window (non-modal, size from its layout).
  bool Execute(Document* doc) override;
  int32_t GetState(Document* doc) override;

  ElvoraDialog& Dialog() { return dialog_; }

 private:
  ElvoraDialog dialog_;  // lives from plug-in start to plug-in end
};

// Registers the command with its icon; true when the host accepted it.
bool RegisterLoaderCommand();
