/*
 * Builds the text anew from the current fields at each showing, so a value set between two
 * showings appears in the second.
 */
#include "components/common/AboutBox.h"

#include "platform/ui/Service.h"

namespace common {

std::string AboutBox::Text() const {
  std::string text = m_sProgramName + "\n\n" + m_sFullVersionDescription;
  if (!m_sComments.empty()) text += "\n\n" + m_sComments;
  return text;
}

void AboutBox::Show() const {
  ui::Current().ShowMessage(ui::Message{"About " + m_sProgramName, Text(), ui::Icon::Information, {"OK"}});
}

}  // namespace common
