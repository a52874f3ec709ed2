// The tool's own messages in the user's language. Messages are English in
// the source, wrapped in tr() (or tr_plural() where a count decides the
// form); po/fr.po gives their French. On Linux the catalogue is gettext's
// (chosen by LANGUAGE, LC_ALL, LC_MESSAGES, LANG); the Windows tool carries
// the same compiled catalogue as a resource and chooses by the same
// variables, then by the user's Windows language. Every text returned is
// UTF-8 and lives as long as the process.
//
// The extraction and hiding logs never pass through here: they are a format,
// the same bytes in every language.
#pragma once

#include <initializer_list>
#include <string>

// Reads the user's language; call once, before any message is looked up.
void use_user_language();

// The message in the user's language, or `message` itself.
const char* tr(const char* message);

// The form of a message about `count` things: `singular` or `plural` in
// English, the catalogue's form for `count` in another language.
const char* tr_plural(const char* singular, const char* plural, unsigned long count);

// A command's --help text: looked up like any message, but one that is not
// translated yet is no fault (the catalogue test leaves help texts out), so
// that a help text can change without its translation in the same commit.
inline const char* tr_help(const char* text) { return tr(text); }

// Marks a text for the catalogue where it is declared (a table), for tr() to
// look up where it is shown.
constexpr const char* tr_later(const char* message) { return message; }

// `format` with each "%s" replaced by the next of `values`, and each "%N$s"
// by the Nth (from 1), so that a translation may put them in another order;
// "%%" gives "%". A placeholder without a value is left as it is.
std::string filled(const char* format, std::initializer_list<std::string> values);
