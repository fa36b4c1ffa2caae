// SPDX-License-Identifier: MIT
// "Download all": the zip of the tool's files, made in the worker,
// handed over as a download or written into a file picked for it, and
// cancelled by a button or a change of the extension.
'use strict';

/* global set, setStatus, showDownloadAll, showProgress, sizeText, view, worker */

// Without a file to write to, the zip is kept as a Blob: past this many
// bytes Chromium's store of Blobs may give up, so a larger zip is not
// started. Written into a file the user picks, where the browser lets the
// page ask for one, a zip has no such limit; that is done for zips of more
// than PICK_A_FILE_FROM bytes, which would take long to hand over as a
// download.
const LARGEST_ZIP_BLOB = 2 ** 31;
const PICK_A_FILE_FROM = 256 << 20;

function zipTooLarge() {
    setStatus('error', `${set.stem}.zip (${sizeText(set.zipSize)}) is too large for this browser's memory: ` +
              'use the cratewise tool.');
}

// The file the zip is written into, or null for a download; undefined when
// the user closed the picker.
async function zipTarget() {
    if (set.zipSize <= PICK_A_FILE_FROM || typeof window.showSaveFilePicker !== 'function') return null;
    try {
        return await window.showSaveFilePicker({
            suggestedName: `${set.stem}.zip`,
            types: [{ description: 'Zip archive', accept: { 'application/zip': ['.zip'] } }],
        });
    } catch (error) {
        return error && error.name === 'AbortError' ? undefined : null;
    }
}

// The zip under way is over, one way or another: "Download all" is offered
// again, as the set and the extension allow.
function zipEnded() {
    set.zip = null;
    showProgress(null);
    view.cancelZip.hidden = true;
    showDownloadAll();
}

// A zip is made for the extension it was asked with: a change of the
// extension cancels it (the worker may have finished it meanwhile). The
// reason is said when it ends; the Cancel button gives none.
function stopZip(reason) {
    const { zip } = set;
    if (!zip || zip.stopping !== null) return;
    zip.stopping = reason;
    if (zip.asked) worker.postMessage({ type: 'cancel-zip', id: set.id });
}

function zipCancelled(zip) {
    const cancelled = `${set.stem}.zip was cancelled${zip.stopping ? `: ${zip.stopping}` : ''}.`;
    // The refusal of the extension that stopped it may come after this.
    set.cancelNote = zip.stopping ? cancelled : null;
    if (set.refused) setStatus('error', `${set.refused} ${cancelled}`);
    else setStatus('ready', cancelled);
}

view.downloadAll.addEventListener('click', async () => {
    if (!set || view.downloadAll.disabled) return;
    const mine = set;
    const zip = { extension: set.extension, asked: false, stopping: null };
    set.zip = zip;
    set.cancelNote = null;
    showDownloadAll();
    const target = await zipTarget();
    if (set !== mine) return;
    if (zip.stopping) {
        zipEnded();
        zipCancelled(zip);
        return;
    }
    if (target === undefined) {
        zipEnded();
        setStatus('ready', `${set.stem}.zip was not saved.`);
        return;
    }
    if (!target && set.zipSize > LARGEST_ZIP_BLOB) {
        zipEnded();
        zipTooLarge();
        return;
    }
    setStatus('working', `Building ${set.stem}.zip…`);
    showProgress(0);
    view.cancelZip.hidden = false;
    window.cratewiseFigures.zipAskedAt = performance.now();
    zip.asked = true;
    worker.postMessage({ type: 'zip', id: set.id, target, extension: zip.extension, name: `${set.stem}.zip` });
});

view.cancelZip.addEventListener('click', () => {
    if (set && set.zip) stopZip('');
});
