// The status line's texts, as the desktop program shows them: Windows-1252
// bytes, spelling and all (users know them word for word). The program
// shows them as they are, the tool's French catalogue gives the same words
// in UTF-8, and the web page's copy (web/status_texts.js) is checked
// against this table by a test.
#pragma once

namespace status_texts {
extern const char* const reading_file;     // a file was chosen, before decoding
extern const char* const not_a_picture;    // the image library cannot read it
extern const char* const no_colours;       // a grey picture, with or without alpha
extern const char* const reading_picture;  // decoded, before extraction
extern const char* const no_clipboard_picture;
extern const char* const clipboard_no_access;
extern const char* const clipboard_not_convertible;  // no memory device context
extern const char* const clipboard_unreadable;       // the pixels cannot be fetched
extern const char* const converting_pixels;
extern const char* const extracting_clipboard;
extern const char* const extraction_starts;
extern const char* const out_of_memory;               // a buffer of the command cannot be had
extern const char* const picture_folder_unreachable;  // the chosen picture's folder
extern const char* const start_folder_gone;           // where pasted pictures' files go
extern const char* const none_with_password;
extern const char* const none_without_password;
// After the count: the line reads "3 fichier(s) extraits depuis photo.png";
// there is no singular form.
extern const char* const extracted_from;            // then the picture's file name
extern const char* const extracted_from_clipboard;  // the whole rest of the line
extern const char* const pictures;                  // after the number of pictures chosen together
}  // namespace status_texts

// The status line after an extraction of `count` files: the count and
// extracted_from followed by `source_name`, or extracted_from_clipboard when
// `source_name` is nullptr; for no file, the text that says why, which
// depends on whether a password was given. A heap text (malloc) built with
// text_append, which the caller frees; nullptr when memory ran out.
char* extraction_status_text(int count, bool with_password, const char* source_name);

// The same for a set of `picture_count` pictures chosen together: "3
// fichier(s) extraits depuis 2 images".
char* extraction_set_status_text(int count, bool with_password, int picture_count);
