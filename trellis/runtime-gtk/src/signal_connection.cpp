/*
 * Looks the signal up on the instance's runtime type. It aborts through g_error when the signal is
 * absent. It also aborts when the handler's parameter count, or whether it returns a value,
 * differs from the signal's. Parameter types are not compared.
 */
#include "signal_connection.hpp"

namespace trellis::gtk::detail {

void check_signal_signature(GObject* instance, const char* signal, guint parameters,
                            bool returns_value) {
  guint id = 0;
  GQuark detail = 0;
  // Detailed names such as "notify::title" parse too. The detail is read but not checked.
  if (!g_signal_parse_name(signal, G_OBJECT_TYPE(instance), &id, &detail, FALSE)) {
    g_error("no signal \"%s\" on %s", signal, G_OBJECT_TYPE_NAME(instance));
  }
  GSignalQuery query;
  g_signal_query(id, &query);
  const bool has_value = query.return_type != G_TYPE_NONE;
  if (query.n_params != parameters || has_value != returns_value) {
    g_error("handler of \"%s\" on %s takes %u parameters%s; the signal has %u%s", signal,
            G_OBJECT_TYPE_NAME(instance), parameters, returns_value ? " and returns a value" : "",
            query.n_params, has_value ? " and returns a value" : "");
  }
}

}  // namespace trellis::gtk::detail
