// JavaScript the game's wasm links against (emcc --js-library).
mergeInto(LibraryManager.library, {
  // SDL's audio output calls into the wasm through the runtime's dynCall, which the runtime leaves out
  // unless something asks for it; calling this once keeps it in.
  topple_keep_dyncall__deps: ['$dynCall'],
  topple_keep_dyncall: function () {},
});
