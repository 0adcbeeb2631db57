// GroupBox: a framed group with a caption over QGroupBox; a container whose children sit in its
// coordinates (its top left corner is their origin, the caption included).
#pragma once

#include <string>

#include "framework/ContainerControl.h"

class GroupBox : public ContainerControl {
public:
  explicit GroupBox(ControlHost host, const std::string& caption = "");

  std::string Caption() const;
  void Caption(const std::string& value);
};
