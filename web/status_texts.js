// The status line's texts, as the desktop program shows them (it holds them
// as Windows-1252 bytes; here they are the same characters).
export const status = {
  readingFile: 'Lecture du fichier...',
  notAPicture: 'Ce fichier n\'est pas un fichier image supporté',
  noColours: 'Echec : Ce fichier ne contient pas de couleurs',
  readingPicture: 'Lecture de l\'image',
  noClipboardPicture: 'Il n\'y a pas d\'image dans le presse papier !!!',
  clipboardUnreadable: 'Echec de la récuperation des données du presse papier',
  clipboardNotConvertible: 'Conversion des données du presse papier impossible !',
  convertingPixels: 'Convertion des pixels...',
  extractingClipboard: 'Extraction depuis le presse papier...',
  extractionStarts: 'Attention extraction !',
  outOfMemory: 'Mémoire insuffisante pour cette image !',
  noneWithPassword: 'Echec : Aucuns fichiers trouvé =(',
  noneWithoutPassword: 'Aucuns fichiers trouvé =( ou alors ils sont cryptés',
};

// The result of one extraction: `source` is the picture's file name, or null
// for the clipboard. There is no singular form.
export function extractionReport(count, withPassword, source) {
  if (count > 0)
    return count + (source === null ? ' fichier(s) extraits depuis le presse papier'
                                    : ' fichier(s) extraits depuis ' + source);
  return withPassword ? status.noneWithPassword : status.noneWithoutPassword;
}
