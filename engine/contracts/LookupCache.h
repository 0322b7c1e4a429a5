#pragma once
// The rows that look-ups by code found (or did not find) on one opening of an ERP connection.
// A command opens the connection afresh and owns it while it runs, single-threaded; an upload
// asks for the same product, customer and unit on many rows, so the readers ask here before
// the database. Header-only, so that the engine and the ERP component share it through the
// connection's contract.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/com/Variant.h"

namespace contracts {

class LookupCache {
 public:
  // The values of the row, in the order of the statement's columns; nothing when no row was found.
  using Answer = std::optional<std::vector<com::Variant>>;
  class Handle;

  // The answers kept under one statement text. Its rows share one list of column names: a row
  // is a few values, not a copy of the statement's names each.
  class Table {
   public:
    explicit Table(std::string_view statement) : m_sStatement(statement) {}
    const std::string& Statement() const { return m_sStatement; }
    // The names of the statement's columns, as the first row kept with them gave them; empty
    // until then.
    const std::vector<std::string>& Names() const { return m_aNames; }
    void Names(std::vector<std::string> names) {
      if (m_aNames.empty()) m_aNames = std::move(names);
    }
    // The answer kept for the code, or nullptr when none was kept.
    const Answer* Find(std::string_view code) const {
      const Entry* entry = FindEntry(code);
      return entry == nullptr ? nullptr : &entry->second;
    }
    // Keeps the answer for the code, in the place of one kept before: a kept answer and its
    // code stay where they are while more are kept.
    const Answer& Keep(std::string_view code, Answer answer) { return KeepEntry(code, std::move(answer)).second; }
    // Keeps the answer for a code that has none kept yet, as a read-ahead knows of the codes it
    // asked for: one search of the table instead of two.
    void Add(std::string_view code, Answer answer) { m_answers.emplace(std::string(code), std::move(answer)); }
    // Makes room for count more answers at once, rather than growing step by step as they come.
    void Reserve(size_t count) { m_answers.reserve(m_answers.size() + count); }

   private:
    friend class Handle;
    using Entry = std::pair<const std::string, Answer>;
    const Entry* FindEntry(std::string_view code) const {
      auto it = m_answers.find(code);
      return it == m_answers.end() ? nullptr : &*it;
    }
    Entry& KeepEntry(std::string_view code, Answer answer) {
      auto it = m_answers.find(code);
      if (it != m_answers.end()) {
        it->second = std::move(answer);
        return *it;
      }
      return *m_answers.emplace(std::string(code), std::move(answer)).first;
    }

    // Codes are looked up as the callers hold them, without a text made for the search.
    struct CodeHash {
      using is_transparent = void;
      size_t operator()(std::string_view code) const { return std::hash<std::string_view>()(code); }
    };
    std::string m_sStatement;
    std::vector<std::string> m_aNames;
    std::unordered_map<std::string, Answer, CodeHash, std::equal_to<>> m_answers;
  };

  // A reader's way to its statement's table from one look-up to the next: the table is found by
  // the statement's text once, and again only after the cache was cleared. The last code asked
  // through it is kept with its answer, since neighbouring rows of a sheet often ask for the same
  // code. For one cache at a time: a reader that is given another connection calls Forget.
  class Handle {
   public:
    // The statement's table in the cache (nullptr for no cache), found again when the cache was
    // cleared since the last call or Forget was called; then found says so.
    Table* Use(LookupCache* cache, std::string_view statement, bool* found = nullptr) {
      if (found != nullptr) *found = false;
      if (Holds(cache)) return m_pTable;  // every look-up but the first of an opening
      if (cache == nullptr) return nullptr;
      m_pTable = &cache->TableOf(statement);
      m_pCache = cache;
      m_nClears = cache->m_nClears;
      m_pLast = nullptr;
      if (found != nullptr) *found = true;
      return m_pTable;
    }
    // Whether the table of the last Use is still the one of this cache's statement.
    bool Holds(const LookupCache* cache) const {
      return m_pTable != nullptr && cache == m_pCache && cache->m_nClears == m_nClears;
    }
    // The answer kept for the code in the table of the last Use, or nullptr.
    const Answer* Find(std::string_view code) {
      if (m_pLast == nullptr || code != m_pLast->first) {
        const Entry* entry = m_pTable->FindEntry(code);
        if (entry == nullptr) return nullptr;
        m_pLast = entry;
      }
      return &m_pLast->second;
    }
    const Answer& Keep(std::string_view code, Answer answer) {
      m_pLast = &m_pTable->KeepEntry(code, std::move(answer));
      return m_pLast->second;
    }
    // The reader's statement or cache changed: the next Use finds the table again.
    void Forget() {
      m_pTable = nullptr;
      m_pLast = nullptr;
    }

   private:
    using Entry = Table::Entry;

    LookupCache* m_pCache = nullptr;
    uint64_t m_nClears = 0;
    Table* m_pTable = nullptr;
    const Entry* m_pLast = nullptr;  // the table's own code and answer, which stay where they are
  };

  // The table of the statement text, made when there is none.
  Table& TableOf(std::string_view statement) {
    if (Table* table = Lookup(statement)) return *table;
    m_tables.push_back(std::make_unique<Table>(statement));
    return *m_tables.back();
  }
  // Drops every table and answer: the tables that handles found are gone.
  void Clear() {
    m_tables.clear();
    ++m_nClears;
  }

 private:
  // A command asks under a few statements, each a long text: comparing them with the few kept
  // costs less than hashing one; readers find theirs once through a Handle anyway.
  Table* Lookup(std::string_view statement) const {
    for (const auto& table : m_tables) {
      if (table->Statement() == statement) return table.get();
    }
    return nullptr;
  }

  std::vector<std::unique_ptr<Table>> m_tables;
  uint64_t m_nClears = 0;
};

}  // namespace contracts
