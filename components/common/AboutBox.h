#pragma once
// The about box: the program name, its full version text (one line per component) and the
// comments, shown to the person as an information message with an OK button.

#include <string>

namespace common {

class AboutBox {
 public:
  const std::string& FullVersionDescription() const { return m_sFullVersionDescription; }
  void FullVersionDescription(std::string value) { m_sFullVersionDescription = std::move(value); }
  const std::string& ProgramName() const { return m_sProgramName; }
  void ProgramName(std::string value) { m_sProgramName = std::move(value); }
  const std::string& Comments() const { return m_sComments; }
  void Comments(std::string value) { m_sComments = std::move(value); }

  // The text shown: the program name, a blank line, the version lines, and the comments after
  // another blank line when there are any.
  std::string Text() const;
  // Shows the box through the ui service, titled "About " and the program name; returns once the
  // person has closed it.
  void Show() const;

 private:
  std::string m_sFullVersionDescription;
  std::string m_sProgramName;
  std::string m_sComments;
};

}  // namespace common
