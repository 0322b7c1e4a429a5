/*
 * Creates the application object, connects the registered add-ins to it and takes both down at the
 * end. The constructor makes one Addin for each registration; one that is not connected keeps an
 * empty object and a problem text, which Require turns into the error a command sees. Shutdown
 * closes the workbooks while the add-ins are still connected and only then disconnects them, so
 * the order of its two steps matters.
 */
#include "host/SpreadsheetHost.h"

#include <cstdio>

#include "platform/base/Text.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/Dispatch.h"
#include "platform/com/ErrObject.h"
#include "platform/com/Error.h"
#include "platform/excel/AddinRegistry.h"
#include "platform/excel/Application.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/Workbooks.h"

namespace host {
namespace {

constexpr const char* kMend = "run \"pricesheet setup\" to register it";

void Warn(const std::string& what, std::exception_ptr error) {
  std::fprintf(stderr, "pricesheet: %s: %s\n", what.c_str(), com::ToError(error).Description().c_str());
}

std::string Named(const SpreadsheetHost::Addin& addin) {
  return addin.friendlyName.empty() ? addin.progId : "\"" + addin.friendlyName + "\" (" + addin.progId + ")";
}

}  // namespace

SpreadsheetHost::SpreadsheetHost() : m_app(excel::Application::Create()) {
  // An add-in's failing event handler must not stop a workbook from opening or closing.
  m_app->OnEventError([](std::string_view event, std::exception_ptr error) {
    Warn("an add-in failed in " + std::string(event) + " (the command goes on)", error);
  });
  // An add-in that is not to be loaded is still added to the list, with its reason, so that
  // Require can tell "not loaded" from "not registered".
  for (const excel::AddinRegistration& registration : excel::AddinRegistry::All()) {
    Addin addin{registration.progId, registration.friendlyName, registration.loadBehavior, nullptr, ""};
    if (addin.loadBehavior == excel::kLoadAtStartup) {
      Connect(addin);
    } else {
      addin.problem = "it is registered with LoadBehavior " + std::to_string(addin.loadBehavior) + ", not " +
                      std::to_string(excel::kLoadAtStartup) + " (load at start)";
    }
    m_aAddins.push_back(std::move(addin));
  }
}

SpreadsheetHost::~SpreadsheetHost() { Shutdown(); }

void SpreadsheetHost::Connect(Addin& addin) {
  try {
    com::ObjectRef object = com::CreateObject(addin.progId);
    object->Call("OnConnection", {com::Variant(m_app), com::Variant(int32_t{excel::ext_cm_Startup}),
                                  com::Variant::Nothing(), com::Variant()});
    // The object is stored only after OnConnection has returned. An add-in that throws there keeps
    // an empty object, so Require refuses it and Shutdown sends it no OnDisconnection.
    addin.object = std::move(object);
  } catch (...) {
    addin.problem = com::ToError(std::current_exception()).Description();
  }
}

const SpreadsheetHost::Addin* SpreadsheetHost::Find(std::string_view progId) const {
  for (const Addin& addin : m_aAddins) {
    // The pointer leads into m_aAddins, which grows only in the constructor, so it stays valid as
    // long as the host lives.
    if (base::EqualsNoCase(addin.progId, progId)) return &addin;
  }
  return nullptr;
}

const com::ObjectRef& SpreadsheetHost::Require(std::string_view progId) const {
  const Addin* addin = Find(progId);
  if (addin == nullptr) {
    throw com::Error(com::vbErr::CantCreateObject, "pricesheet",
                     "The spreadsheet add-in " + std::string(progId) + " is not registered (no entry " +
                         excel::AddinRegistry::KeyOf(progId) + " in the settings store); " + kMend);
  }
  if (!addin->object) {
    throw com::Error(
        com::vbErr::CantCreateObject, "pricesheet",
        "The spreadsheet add-in " + Named(*addin) + " is not loaded: " + addin->problem + "; " + kMend + " again");
  }
  return addin->object;
}

void SpreadsheetHost::Shutdown() noexcept {
  if (m_bShutDown) return;
  // Set before the work starts, so the destructor's call after an explicit Shutdown returns at
  // once.
  m_bShutDown = true;
  // The count and the first workbook are read anew on each pass. A throw ends the closing, but the
  // add-ins below are still disconnected.
  try {
    // closing the active workbook is what the add-ins hear as its WorkbookDeactivate
    while (m_app->Workbooks()->Count() > 0) m_app->Workbooks()->All().front()->Close();
  } catch (...) {
    Warn("closing the workbooks failed", std::current_exception());
  }
  for (Addin& addin : m_aAddins) {
    if (!addin.object) continue;
    // One try for each add-in: a failure in one does not keep the next from being told, and the
    // object is released either way.
    try {
      addin.object->Call("OnDisconnection", {com::Variant(int32_t{excel::ext_dm_HostShutdown}), com::Variant()});
    } catch (...) {
      Warn("the add-in " + Named(addin) + " failed to disconnect", std::current_exception());
    }
    addin.object.reset();
  }
}

}  // namespace host
