// The page's files live in memory and the machine's folder goes to IndexedDB as a whole
// (Q472Page.persist). A file's fsync asks for that write shortly, instead of waiting for a
// walk of the whole folder on every file written, as emscripten's own does.
mergeInto(LibraryManager.library, {
  fd_sync: function(fd) {
    if (typeof Q472Page !== "undefined") Q472Page.persistSoon();
    return 0;
  },
});
