'use strict';
// What both of the page's workers need to load their engine compiled to
// WebAssembly: the runtime's Module, whose instantiateWasm fetches `file`
// whatever type the server gives it, and says so ({aborted: true} to the
// page) when it cannot be had (the runtime's own loader would wait for
// ever).

function engineLoader(file) {
  return (imports, receiveInstance) => {
    fetch(file, { credentials: 'same-origin' })
      .then((response) => {
        if (!response.ok)
          throw new Error(file + ': ' + response.status);
        return response.arrayBuffer();
      })
      .then((bytes) => WebAssembly.instantiate(bytes, imports))
      .then((result) => receiveInstance(result.instance))
      .catch(() => postMessage({ aborted: true }));
    return {};
  };
}

// The Module a worker sets before loading its engine's runtime: the engine
// prints nothing, {ready: true} goes to the page once the engine is loaded
// and {aborted: true} when the runtime gives up.
function engineModule(file) {
  return {
    print() {},
    printErr() {},
    onRuntimeInitialized() {
      postMessage({ ready: true });
    },
    instantiateWasm: engineLoader(file),
    onAbort() {
      postMessage({ aborted: true });
    },
  };
}
