// Names made safe for a Windows folder, for the download links and the zip:
// whatever system the page runs on, the files may be saved or unpacked on
// Windows, which refuses some names and silently changes others.
//   - control characters, C0 (U+0001-U+001F, U+007F) and C1 (U+0080-U+009F,
//     invisible in a listing), and < > : " / \ | ? * become "_";
//   - a trailing dot or space, which Windows drops, becomes "_";
//   - a device name (CON, PRN, AUX, NUL, COM0-9, LPT0-9 and COM and LPT with
//     a superscript 1, 2 or 3, CONIN$, CONOUT$; any case, any extension,
//     spaces before the extension) gets a "_" in front;
//   - an empty name becomes "_".
const refused = /[\u0000-\u001F\u007F-\u009F<>:"/\\|?*]/g;
const device = /^(CON|PRN|AUX|NUL|CONIN\$|CONOUT\$|COM[0-9¹²³]|LPT[0-9¹²³])$/i;

export function windowsSafeName(name) {
  let safe = name.replace(refused, '_').replace(/[. ]+$/, (tail) => '_'.repeat(tail.length));
  const stem = safe.split('.')[0].replace(/ +$/, '');
  if (device.test(stem))
    safe = '_' + safe;
  return safe === '' ? '_' : safe;
}
