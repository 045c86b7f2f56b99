/*
 * Converts between JSON and SQLite values. bind_value chooses a bind call by JSON kind, and
 * column_value rebuilds JSON from a column's storage type. A boolean is bound as 0 or 1 and reads
 * back as an integer. An array or object is bound as compact JSON text and reads back as a string.
 * A blob reads back as an array of byte numbers.
 */
#include "sql_values.hpp"

#include <cstdint>
#include <limits>

namespace trellis::plugins::sql {

int bind_value(sqlite3_stmt* statement, int index, const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return sqlite3_bind_null(statement, index);
    case Json::value_t::boolean:
      return sqlite3_bind_int64(statement, index, value.get<bool>() ? 1 : 0);
    case Json::value_t::number_integer:
      return sqlite3_bind_int64(statement, index, value.get<std::int64_t>());
    case Json::value_t::number_unsigned: {
      const auto n = value.get<std::uint64_t>();
      // SQLite integers are signed 64-bit; beyond that the nearest float is what it would store.
      if (n > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        // For example 18446744073709551615 exceeds 9223372036854775807 and binds as the double
        // 1.8446744073709552e19, losing its low digits.
        return sqlite3_bind_double(statement, index, static_cast<double>(n));
      }
      return sqlite3_bind_int64(statement, index, static_cast<std::int64_t>(n));
    }
    case Json::value_t::number_float:
      return sqlite3_bind_double(statement, index, value.get<double>());
    case Json::value_t::string: {
      const auto& text = value.get_ref<const std::string&>();
      // SQLITE_TRANSIENT makes SQLite copy the bytes, so nothing has to outlive the call.
      return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT,
                                 SQLITE_UTF8);
    }
    case Json::value_t::array:
    case Json::value_t::object:
    case Json::value_t::binary:
    case Json::value_t::discarded: {
      // Dumped with no indent, and with invalid UTF-8 replaced instead of thrown on; for example
      // {"tags":["a"]} is stored as that text. The copy that SQLITE_TRANSIENT asks for is needed
      // here because text ends with this case.
      const std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
      return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT,
                                 SQLITE_UTF8);
    }
  }
  return SQLITE_MISUSE;
}

Json column_value(sqlite3_stmt* statement, int column) {
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
      return sqlite3_column_int64(statement, column);
    case SQLITE_FLOAT:
      return sqlite3_column_double(statement, column);
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
      // A null text pointer answers an empty string rather than JSON null.
      if (!text) return std::string();
      return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
    }
    case SQLITE_BLOB: {
      const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement, column));
      const auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement, column));
      Json array = Json::array();
      // Each byte becomes a number, so x'00ff10' gives [0,255,16]; for an empty blob the size is
      // 0, the loop never reads bytes, and the answer is [].
      for (std::size_t i = 0; i < size; ++i) array.push_back(bytes[i]);
      return array;
    }
    default:
      // SQLITE_NULL and any other type answer JSON null.
      return nullptr;
  }
}

}  // namespace trellis::plugins::sql
