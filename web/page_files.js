// The web page's files: the program's current directory, kept in the
// browser's storage (IndexedDB) file by file. A file the program writes is
// stored before the screen shows what it did; a store the browser refuses
// is named in a notice, tried again at the next key and counts as unsaved
// work; the page's other tabs hear of each file stored and a tab that
// missed their word asks before it replaces their copy. Also the panel's
// uploads, downloads and the example molecules, and a class pack's link
// (#exercise=NAME.EXR, #open=NAME.DAT) that brings files from the page's
// own folder. It uses the program's file system (FS) and start-up steps
// (addRunDependency), which emcc's script gives; from the page (page.js,
// which makes it) it needs say(text) for the panel's status line and
// notice(text) for a notice. emcc puts it in front of page.js (--pre-js).
// The page's parts share one name, orbitekaPageParts.
var orbitekaPageParts = orbitekaPageParts || {};
orbitekaPageParts.files = function (page) {
  'use strict';

  // The program's current directory; the example molecules and help files
  // lie in the script's own files.
  var DIR = '/orbiteka';
  var EXAMPLES = '/examples';
  // The browser's storage: one record per file, keyed by its path, as
  // {timestamp, mode, contents} (the layout earlier versions of the page
  // kept, so their files are still found).
  var DB_NAME = '/orbiteka';
  var DB_VERSION = 21;
  var DB_STORE = 'FILE_DATA';
  var FILE_MODE = 33188;  // a plain file, rw-r--r--

  var db = null;          // the browser's storage, when it keeps files
  var known = {};         // name -> size and time of the file as the storage has it
  // name -> the time of the storage's record of the file as this tab last
  // saw it (read, stored or heard of): a later record is another tab's.
  var storedAt = {};
  // name -> the size and time of a file the storage could not take, as it
  // was when a notice said so ("gone" for a deletion)
  var unkept = {};
  var toDownload = null;  // a file just named as not kept
  var storage = Promise.resolve();  // the storage's work, one step after the other
  var channel = null;     // tells the page's other tabs of the files stored

  function element(id) { return document.getElementById(id); }
  function say(text) { page.say(text); }
  function notice(text) { page.notice(text); }

  function isFile(path) {
    try {
      return FS.isFile(FS.stat(path).mode);
    } catch (e) {
      return false;
    }
  }

  function filesIn(dir) {
    var names;
    try {
      names = FS.readdir(dir);
    } catch (e) {
      return [];
    }
    return names.filter(function (name) { return isFile(dir + '/' + name); }).sort();
  }

  // A save writes its bytes to a temporary file beside the target first
  // (".orbiteka-" and more), which is never kept; nor is the name of the
  // exercise a link opens, which holds for the one page load alone.
  function isTemporary(name) {
    return name.indexOf('.orbiteka-') === 0 || name === LINKED_EXERCISE;
  }

  // The folder's files, but for the temporary ones of saves on their way.
  // Other names that start with a dot ("..DAT" is F W of ".") are files
  // the program wrote like any other.
  function folderFiles() {
    return filesIn(DIR).filter(function (name) { return !isTemporary(name); });
  }

  function isMolecule(name) { return /\.dat$/i.test(name); }

  function isFileName(name) {
    return typeof name === 'string' && name !== '' && name !== '.' && name !== '..' &&
        !isTemporary(name) && name.indexOf('/') < 0;
  }

  function signature(name) {
    var stat = FS.stat(DIR + '/' + name);
    return stat.size + ':' + stat.mtime.getTime();
  }

  function sameBytes(a, b) {
    if (a.length !== b.length) return false;
    for (var i = 0; i < a.length; ++i) {
      if (a[i] !== b[i]) return false;
    }
    return true;
  }

  function listMolecules() {
    var list = element('files');
    if (!list) return;
    var chosen = list.value;
    list.textContent = '';
    folderFiles().filter(isMolecule).forEach(function (name) {
      var option = document.createElement('option');
      option.value = option.textContent = name;
      list.appendChild(option);
    });
    if (chosen) list.value = chosen;
    if (!list.value && list.options.length > 0) list.selectedIndex = 0;
    element('download').disabled = list.options.length === 0;
  }

  // The files written, changed or removed since the storage last had them.
  function changes() {
    var now = {};
    var list = [];
    folderFiles().forEach(function (name) {
      var sign = signature(name);
      now[name] = true;
      if (known[name] !== sign) list.push({name: name, signature: sign});
    });
    Object.keys(known).forEach(function (name) {
      if (!now[name]) list.push({name: name, signature: null});
    });
    return list;
  }

  function filesChanged() { return changes().length > 0; }

  function request(done) {
    return new Promise(function (resolve, reject) {
      done(resolve, reject);
    });
  }

  function openDb() {
    return request(function (resolve, reject) {
      if (!window.indexedDB) throw new Error('no storage');
      var opening = indexedDB.open(DB_NAME, DB_VERSION);
      opening.onupgradeneeded = function () {
        var made = opening.result;
        if (!made.objectStoreNames.contains(DB_STORE)) {
          made.createObjectStore(DB_STORE).createIndex('timestamp', 'timestamp', {unique: false});
        }
      };
      opening.onsuccess = function () { resolve(opening.result); };
      opening.onerror = function () { reject(opening.error); };
      opening.onblocked = function () { reject(new Error('storage blocked')); };
    });
  }

  // Every file the storage holds for the directory: [{name, timestamp, contents}].
  function readAll() {
    if (!db) return Promise.resolve([]);
    return request(function (resolve, reject) {
      var store = db.transaction([DB_STORE], 'readonly').objectStore(DB_STORE);
      var gotKeys = store.getAllKeys();
      var gotValues = store.getAll();
      gotValues.onsuccess = function () {
        var found = [];
        gotKeys.result.forEach(function (key, i) {
          var value = gotValues.result[i];
          var name = String(key).slice(DIR.length + 1);
          if (String(key).indexOf(DIR + '/') !== 0 || !isFileName(name) || !value ||
              !value.contents || !FS.isFile(value.mode)) {
            return;
          }
          found.push({name: name, timestamp: new Date(value.timestamp).getTime(),
            contents: new Uint8Array(value.contents)});
        });
        resolve(found);
      };
      gotValues.onerror = function () { reject(gotValues.error); };
    });
  }

  // The times of the storage's records of the named files: name -> time
  // (0 for a file it does not hold).
  function storedTimes(names) {
    if (!db) return Promise.resolve({});
    return request(function (resolve, reject) {
      var transaction = db.transaction([DB_STORE], 'readonly');
      var store = transaction.objectStore(DB_STORE);
      var times = {};
      names.forEach(function (name) {
        var got = store.get(DIR + '/' + name);
        got.onsuccess = function () {
          times[name] = got.result && got.result.timestamp
              ? new Date(got.result.timestamp).getTime() : 0;
        };
      });
      transaction.oncomplete = function () { resolve(times); };
      transaction.onerror = function () { reject(transaction.error); };
      transaction.onabort = function () { reject(transaction.error); };
    });
  }

  // Writes the changes to the storage in one transaction, resolved with the
  // records' time once it is committed.
  function write(list) {
    if (!db) return Promise.reject(new Error('no storage'));
    return request(function (resolve, reject) {
      var transaction = db.transaction([DB_STORE], 'readwrite');
      var store = transaction.objectStore(DB_STORE);
      var now = new Date();
      list.forEach(function (change) {
        var key = DIR + '/' + change.name;
        if (change.contents) {
          store.put({timestamp: now, mode: FILE_MODE, contents: change.contents}, key);
        } else {
          store.delete(key);
        }
      });
      transaction.oncomplete = function () { resolve(now.getTime()); };
      transaction.onerror = function () { reject(transaction.error); };
      transaction.onabort = function () { reject(transaction.error); };
    });
  }

  // Places a file from the storage or another tab in the directory; the
  // storage's record of it has the time `stored`.
  function place(name, contents, timestamp, stored) {
    var path = DIR + '/' + name;
    FS.writeFile(path, contents);
    if (timestamp) FS.utime(path, timestamp, timestamp);
    known[name] = signature(name);
    storedAt[name] = stored;
    delete unkept[name];
  }

  function unplace(name) {
    if (isFile(DIR + '/' + name)) FS.unlink(DIR + '/' + name);
    delete known[name];
    delete storedAt[name];
    delete unkept[name];
  }

  // Of the changes, those to files another tab has stored since this tab
  // last saw them; unless the user says to replace that copy, it comes into
  // this folder in place of this tab's, which is not stored. The changes to
  // store are returned.
  function askBeforeReplacingNewer(list, times) {
    var newer = list.filter(function (change) {
      return (times[change.name] || 0) > (storedAt[change.name] || 0);
    });
    if (newer.length === 0) return Promise.resolve(list);
    var names = newer.map(function (change) { return change.name; }).join(', ');
    var replace = window.confirm('Another tab of this page has stored ' + names +
        ' since this tab read ' + (newer.length === 1 ? 'it' : 'them') +
        '. Replace that copy with this tab\'s? Cancel keeps the other tab\'s copy here.');
    if (replace) return Promise.resolve(list);
    return readAll().then(function (found) {
      newer.forEach(function (change) {
        var theirs = found.filter(function (file) { return file.name === change.name; })[0];
        if (theirs) {
          place(theirs.name, theirs.contents, theirs.timestamp, theirs.timestamp);
        } else {
          unplace(change.name);
        }
        notice(change.name + ': the copy another tab stored is kept');
      });
      return list.filter(function (change) { return newer.indexOf(change) < 0; });
    });
  }

  // Stores each file changed since the last time on its own, so that the
  // page's other tabs keep the files they wrote; they hear of the change.
  // A file another tab stored since this tab saw it is not replaced
  // unasked. A store that fails leaves its files changed: they are tried
  // again the next time, count as unsaved work when the page is left, and
  // a notice names each: it is not kept, and can be downloaded. The page's
  // body says "stored" once the storage holds every file, else "unstored".
  function storeFiles() {
    storage = storage.then(function () {
      var list = changes();
      if (list.length === 0) return null;
      document.body.dataset.files = 'storing';
      return storedTimes(list.map(function (change) { return change.name; }))
          .then(function (times) { return askBeforeReplacingNewer(list, times); })
          .then(function (taken) {
            if (taken.length === 0) return null;
            taken.forEach(function (change) {
              change.contents = change.signature ? FS.readFile(DIR + '/' + change.name) : null;
            });
            return write(taken).then(function (time) {
              taken.forEach(function (change) {
                if (change.signature) {
                  known[change.name] = change.signature;
                  storedAt[change.name] = time;
                } else {
                  delete known[change.name];
                  delete storedAt[change.name];
                }
                delete unkept[change.name];
              });
              if (channel) {
                channel.postMessage(taken.map(function (change) {
                  return {name: change.name, contents: change.contents, stored: time};
                }));
              }
            });
          })
          .catch(function () {
            // Each file is named once for each change that is not kept, and
            // the last one named is the one the download button takes.
            changes().forEach(function (change) {
              var sign = change.signature || 'gone';
              if (unkept[change.name] === sign) return;
              unkept[change.name] = sign;
              if (change.signature && isMolecule(change.name)) toDownload = change.name;
              notice(change.signature
                  ? change.name + ' could not be kept in this browser: download it'
                  : change.name + ' could not be deleted from this browser\'s copy');
            });
          });
    }).then(function () {
      listMolecules();
      if (toDownload && element('files')) element('files').value = toDownload;
      toDownload = null;
      document.body.dataset.files = filesChanged() ? 'unstored' : 'stored';
    });
    return storage;
  }

  // Files another tab has stored: they replace this tab's copies.
  function heard(event) {
    var list = Array.isArray(event.data) ? event.data : [];
    list.forEach(function (change) {
      if (!isFileName(change.name)) return;
      if (change.contents) {
        place(change.name, new Uint8Array(change.contents), 0, change.stored || 0);
      } else {
        unplace(change.name);
      }
    });
    listMolecules();
  }

  // Back in a tab that was hidden: files the storage holds newer than the
  // tab's own copies come in (the tab may have missed another tab's word).
  // A file this tab changed but has not stored yet is left to storeFiles,
  // which asks before it replaces the other's copy.
  function catchUp() {
    storage = storage.then(readAll).then(function (found) {
      var pending = {};
      changes().forEach(function (change) { pending[change.name] = true; });
      found.forEach(function (file) {
        var path = DIR + '/' + file.name;
        if (pending[file.name]) return;
        if (!isFile(path)) {
          place(file.name, file.contents, file.timestamp, file.timestamp);
        } else if (file.timestamp > FS.stat(path).mtime.getTime() &&
                   !sameBytes(FS.readFile(path), file.contents)) {
          place(file.name, file.contents, file.timestamp, file.timestamp);
        }
      });
      listMolecules();
    }).catch(function () {});
    return storage;
  }

  // Adds files ({name, bytes}) to the directory, asking first before files
  // of the same name and other content are replaced; the names taken.
  function addFiles(files, what) {
    var differing = files.filter(function (file) {
      var path = DIR + '/' + file.name;
      return isFile(path) && !sameBytes(FS.readFile(path), file.bytes);
    });
    var replace = true;
    if (differing.length > 0) {
      var names = differing.map(function (file) { return file.name; }).join(', ');
      replace = window.confirm('Replace ' + names + ' with the ' + what + '? ' +
          (differing.length === 1 ? 'The file here differs' : 'The files here differ') +
          ' and would be lost.');
    }
    var taken = files.filter(function (file) { return replace || differing.indexOf(file) < 0; });
    taken.forEach(function (file) { FS.writeFile(DIR + '/' + file.name, file.bytes); });
    return taken.map(function (file) { return file.name; });
  }

  function exampleFiles() {
    return filesIn(EXAMPLES).map(function (name) {
      return {name: name, bytes: FS.readFile(EXAMPLES + '/' + name)};
    });
  }

  function upload(event) {
    var chosen = Array.from(event.target.files || []);
    var refused = chosen.filter(function (file) { return !isMolecule(file.name); });
    var molecules = chosen.filter(function (file) { return isMolecule(file.name); });
    Promise.all(molecules.map(function (file) {
      return file.arrayBuffer().then(function (bytes) {
        return {name: file.name, bytes: new Uint8Array(bytes)};
      });
    })).then(function (files) {
      event.target.value = '';
      var taken = addFiles(files, files.length === 1 ? 'uploaded file' : 'uploaded files');
      var kept = files.length - taken.length;
      return storeFiles().then(function () {
        if (refused.length > 0) {
          say('Only .DAT files are taken; not ' +
              refused.map(function (f) { return f.name; }).join(', '));
        } else if (taken.length > 0) {
          say('Uploaded ' + taken.join(', ') + (kept > 0 ? '; the others were kept' : ''));
        } else if (kept > 0) {
          say('Nothing uploaded: the files here were kept.');
        }
      });
    });
  }

  function restoreExamples() {
    var files = exampleFiles();
    var taken = addFiles(files, 'example molecules');
    storeFiles().then(function () {
      say(taken.length === files.length ? 'The example molecules are back.'
          : taken.length > 0 ? 'The example molecules are back but for the changed ones.'
          : 'Nothing restored: the changed files were kept.');
    });
  }

  function downloadBlob(blob, name) {
    var link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 1000);
  }

  function download() {
    var name = element('files').value;
    if (!name || !isFile(DIR + '/' + name)) return;
    downloadBlob(new Blob([FS.readFile(DIR + '/' + name)], {type: 'application/octet-stream'}), name);
  }

  // --- A link to a class pack: index.html#exercise=NAME.EXR takes the
  // exercise and the answer it names, #open=NAME.DAT a molecule file, from
  // the folder the page lies in (where a teacher copies the pack beside the
  // page's two files). They are stored as uploads are, asking before a file
  // that differs is replaced; the program opens the exercise as it starts,
  // and F R reads the molecule file.

  // The file of the program's directory that names the linked exercise;
  // the storage never keeps it (see isTemporary).
  var LINKED_EXERCISE = '.linked-exercise';

  // A name of the page's own folder: no folder part, nothing a file name
  // cannot hold.
  function isPlainName(name) {
    return isFileName(name) && /^[A-Za-z0-9_. -]+$/.test(name) && name.indexOf('..') < 0;
  }

  function fetchBeside(name) {
    return fetch(encodeURIComponent(name)).then(function (response) {
      if (!response.ok) throw new Error(name + ' is not in the page\'s folder.');
      return response.arrayBuffer();
    }, function () {
      throw new Error(name + ' cannot be fetched from the page\'s folder.');
    }).then(function (bytes) { return {name: name, bytes: new Uint8Array(bytes)}; });
  }

  function openLinked() {
    var link = /^#(exercise|open)=(.+)$/.exec(location.hash);
    if (!link) return Promise.resolve();
    var exercise = link[1] === 'exercise';
    var name = '';
    try { name = decodeURIComponent(link[2]); } catch (error) { name = link[2]; }
    if (!isPlainName(name) || !(exercise ? /\.exr$/i.test(name) : isMolecule(name))) {
      say('The link names no ' + (exercise ? 'exercise (NAME.EXR)' : 'molecule file (NAME.DAT)') +
          ' of the page\'s folder: ' + name);
      return Promise.resolve();
    }
    return fetchBeside(name).then(function (file) {
      if (!exercise) return [file];
      // The program tells what is wrong with an answer it cannot read.
      var answer = /^[ \t]*answer[ \t]*:[ \t]*(.*?)[ \t\r]*$/im.exec(new TextDecoder().decode(file.bytes));
      if (!answer || !isPlainName(answer[1])) return [file];
      return fetchBeside(answer[1]).then(function (got) { return [file, got]; },
          function () { return [file]; });
    }).then(function (files) {
      var taken = addFiles(files, files.length === 1 ? 'linked file' : 'linked files');
      if (exercise) FS.writeFile(DIR + '/' + LINKED_EXERCISE, name);
      return storeFiles().then(function () {
        if (taken.length < files.length) say('The files here were kept: ' + name + ' opens with them.');
        else if (!exercise) say(name + ' is in the folder: F R reads it.');
      });
    }).catch(function (error) { say(error.message); });
  }

  // --- The start: the directory is read back from the browser's storage
  // (a new one gets the example molecules) and made current before the
  // program runs.
  function openFiles() {
    FS.mkdir(DIR);
    addRunDependency('orbiteka-files');
    openDb().then(function (opened) {
      db = opened;
      return readAll();
    }).then(function (found) {
      found.forEach(function (file) {
        place(file.name, file.contents, file.timestamp, file.timestamp);
      });
    }, function () {
      db = null;
      say('This browser keeps no files for the page: they last until it is closed.');
    }).then(function () {
      if (folderFiles().length === 0) {
        exampleFiles().forEach(function (file) { FS.writeFile(DIR + '/' + file.name, file.bytes); });
      }
      // Without storage the line above says it for the files there now;
      // a notice names each file written later.
      if (!db) folderFiles().forEach(function (name) { unkept[name] = signature(name); });
      FS.chdir(DIR);
      listMolecules();
      if (window.BroadcastChannel) {
        channel = new BroadcastChannel('orbiteka-files');
        channel.onmessage = heard;
      }
      return openLinked();
    }).then(function () {
      var loading = element('loading');
      if (loading) loading.textContent = 'Starting the program\u2026';
      removeRunDependency('orbiteka-files');
    });
  }

  // The panel's file buttons, and a tab back in view catching up.
  function attach() {
    element('upload').addEventListener('change', upload);
    element('download').addEventListener('click', download);
    element('examples').addEventListener('click', restoreExamples);
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'visible' && db) catchUp();
    });
  }

  return {
    attach: attach, openFiles: openFiles, storeFiles: storeFiles, filesChanged: filesChanged,
    downloadBlob: downloadBlob,
    // Whether the browser keeps the page's files at all.
    hasStorage: function () { return db !== null; },
    folderNames: function () { return filesIn(DIR); },
    putFile: function (name, text) {
      FS.writeFile(DIR + '/' + name, text);
      return storeFiles();
    }
  };
};
